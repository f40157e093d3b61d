/*
 * Registers a handler that discards every message libwayland's client library would log, so none
 * reach standard error.
 */
#include "platform/wayland_log.hpp"

#include <wayland-client-core.h>

#include <cstdarg>

namespace vx::platform {

namespace {

void drop_message(const char*, va_list) {}

}  // namespace

void silence_wayland_client_log() {
    wl_log_set_handler_client(drop_message);
}

}  // namespace vx::platform
