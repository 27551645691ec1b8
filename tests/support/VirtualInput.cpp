// A pointer and a keyboard of the tests' own in a Wayland session, so that the seat has
// both and windows get real input, driven by lines on standard input:
//   move X Y W H      the pointer to X, Y of the layout's W x H logical pixels
//   press BUTTON      a button down (evdev code: 272 left, 273 right)
//   release BUTTON    and up again
//   escape            the Escape key pressed and released
//   key NAME          a key pressed and released: right, down, return, space
//   hold NAME         such a key pressed and held down
//   let NAME          and let go again
//   shift on|off      the left Shift key held down, or let go
// Prints "ready" once both devices are there and "done" after each line, once the
// compositor has it; ends at the end of its input.
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Globals {
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointers = nullptr;
    zwp_virtual_keyboard_manager_v1 *keyboards = nullptr;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *g = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->pointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->keyboards = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void globalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

// A keymap of the keys the tests press, at their XKB codes (evdev codes and 8).
const char kKeymap[] =
    "xkb_keymap {\n"
    "xkb_keycodes \"glimmora\" { minimum = 8; maximum = 255; <ESC> = 9; <RTRN> = 36; <LFSH> = 50;\n"
    "  <SPCE> = 65; <RGHT> = 114; <DOWN> = 116; };\n"
    "xkb_types \"glimmora\" { include \"complete\" };\n"
    "xkb_compatibility \"glimmora\" { include \"complete\" };\n"
    "xkb_symbols \"glimmora\" { key <ESC> { [ Escape ] }; key <RTRN> { [ Return ] };\n"
    "  key <LFSH> { [ Shift_L ] }; key <SPCE> { [ space ] }; key <RGHT> { [ Right ] };\n"
    "  key <DOWN> { [ Down ] }; modifier_map Shift { <LFSH> }; };\n"
    "};\n";

// The evdev code of a key the keymap has, or 0.
unsigned keyCode(const char *name)
{
    struct Key {
        const char *name;
        unsigned code;
    };
    static const Key kKeys[] = {{"right", 106}, {"down", 108}, {"return", 28}, {"space", 57}};
    for (const Key &key : kKeys)
        if (std::strncmp(name, key.name, std::strlen(key.name)) == 0)
            return key.code;
    return 0;
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual-input: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.seat || !g.pointers || !g.keyboards) {
        std::fprintf(stderr, "virtual-input: the compositor makes no virtual pointer or keyboard\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
    zwp_virtual_keyboard_v1 *keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboards, g.seat);
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, kKeymap, sizeof(kKeymap)) != ssize_t(sizeof(kKeymap)))
        return 1;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof(kKeymap));
    close(fd);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    uint32_t time = 0;
    while (std::fgets(line, sizeof(line), stdin)) {
        unsigned x = 0, y = 0, width = 0, height = 0, button = 0;
        if (std::strncmp(line, "escape", 6) == 0) {
            zwp_virtual_keyboard_v1_key(keyboard, time += 10, 1, WL_KEYBOARD_KEY_STATE_PRESSED);
            zwp_virtual_keyboard_v1_key(keyboard, time += 10, 1, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (std::strncmp(line, "key ", 4) == 0 && keyCode(line + 4)) {
            zwp_virtual_keyboard_v1_key(keyboard, time += 10, keyCode(line + 4), WL_KEYBOARD_KEY_STATE_PRESSED);
            zwp_virtual_keyboard_v1_key(keyboard, time += 10, keyCode(line + 4), WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (std::strncmp(line, "hold ", 5) == 0 && keyCode(line + 5)) {
            zwp_virtual_keyboard_v1_key(keyboard, time += 10, keyCode(line + 5), WL_KEYBOARD_KEY_STATE_PRESSED);
        } else if (std::strncmp(line, "let ", 4) == 0 && keyCode(line + 4)) {
            zwp_virtual_keyboard_v1_key(keyboard, time += 10, keyCode(line + 4), WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (std::strncmp(line, "shift ", 6) == 0) {
            // The key, and the modifier state the client reads: Shift is the first bit.
            const bool on = std::strncmp(line + 6, "on", 2) == 0;
            zwp_virtual_keyboard_v1_key(keyboard, time += 10, 42,
                                        on ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
            zwp_virtual_keyboard_v1_modifiers(keyboard, on ? 1 : 0, 0, 0, 0);
        } else if (std::sscanf(line, "move %u %u %u %u", &x, &y, &width, &height) == 4) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, time += 10, x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (std::sscanf(line, "press %u", &button) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, time += 10, button, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (std::sscanf(line, "release %u", &button) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, time += 10, button, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        wl_display_roundtrip(display);
        std::printf("done\n");
        std::fflush(stdout);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
