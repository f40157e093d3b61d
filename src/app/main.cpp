/*
 * Starts the program with a factory that builds the window state with USB detection wired in.
 */
#include "app/master_token_client_app.hpp"
#include "app/program.hpp"
#include "discovery/usb_detection.hpp"

int main() {
    return vx::run_program([]() -> std::unique_ptr<vx::platform::App> {
        return vx::create_app(vx::detect_usb_devices);
    });
}
