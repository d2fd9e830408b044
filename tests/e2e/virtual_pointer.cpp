// A pointer for the Wayland end-to-end cases, as xdotool is one on X: a
// headless wlroots compositor has no pointer device, and a cursor moved by
// the compositor's own command reaches no client. This one is a virtual
// pointer of the seat (zwlr_virtual_pointer_v1); the compositor hands its
// motions and buttons to the windows under it as a real pointer's.
//
// Usage: virtual_pointer WIDTH HEIGHT STEP...
//   WIDTH HEIGHT  the output's size: positions are absolute within it
//   move X Y      puts the pointer at X, Y
//   down B, up B  presses, releases button B (1 left, 2 middle, 3 right)
//   click B       presses and releases it
//   sleep MS      waits that long
// Each step reaches the compositor before the next is sent.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/input-event-codes.h>
#include <string>
#include <thread>
#include <wayland-client.h>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void Announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t /*version*/) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void Removed(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Announced, Removed};

uint32_t NowMs() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

uint32_t Button(const char* number) {
    switch (std::atoi(number)) {
    case 2:
        return BTN_MIDDLE;
    case 3:
        return BTN_RIGHT;
    default:
        return BTN_LEFT;
    }
}

int Usage() {
    std::fputs("usage: virtual_pointer WIDTH HEIGHT {move X Y | down B | up B | click B | "
               "sleep MS}...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const auto width = static_cast<uint32_t>(std::atoi(argv[1]));
    const auto height = static_cast<uint32_t>(std::atoi(argv[2]));
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fputs("virtual_pointer: no Wayland display\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::fputs("virtual_pointer: the compositor offers no virtual pointers\n", stderr);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    // The seat has the pointer from here on, also while the first step waits.
    wl_display_roundtrip(display);
    const auto button = [&](uint32_t code, wl_pointer_button_state state) {
        zwlr_virtual_pointer_v1_button(pointer, NowMs(), code, state);
        zwlr_virtual_pointer_v1_frame(pointer);
    };
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "move" && i + 2 < argc) {
            zwlr_virtual_pointer_v1_motion_absolute(
                pointer, NowMs(), static_cast<uint32_t>(std::atoi(argv[i + 1])),
                static_cast<uint32_t>(std::atoi(argv[i + 2])), width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
            i += 2;
        } else if ((step == "down" || step == "up" || step == "click") && i + 1 < argc) {
            const uint32_t code = Button(argv[++i]);
            if (step != "up") {
                button(code, WL_POINTER_BUTTON_STATE_PRESSED);
            }
            if (step != "down") {
                wl_display_roundtrip(display);
                button(code, WL_POINTER_BUTTON_STATE_RELEASED);
            }
        } else if (step == "sleep" && i + 1 < argc) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[++i])));
        } else {
            return Usage();
        }
        wl_display_roundtrip(display);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
