#include "app/master_token_client_app.hpp"
#include "app/program.hpp"
#include "discovery/usb_detection.hpp"

int main() {
    return vx::run_program([](vx::platform::CreationContext& context) -> std::unique_ptr<vx::platform::App> {
        return vx::create_app(context, vx::detect_usb_devices);
    });
}
