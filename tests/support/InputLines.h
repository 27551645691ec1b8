// What the tests' own input programs share (VirtualInput.cpp on wlroots desktops,
// KwinFakeInput.cpp on KWin): the connection to the compositor with the globals they
// bind, and the lines they are driven by on standard input:
//   move X Y W H      the pointer to X, Y of the layout's W x H logical pixels
//   press BUTTON      a button down (evdev code: 272 left, 273 right)
//   release BUTTON    and up again
//   escape            the Escape key pressed and released
//   key NAME          a key pressed and released: right, down, return, space
//   hold NAME         such a key pressed and held down
//   let NAME          and let go again
//   shift on|off      the left Shift key held down, or let go
// "ready" is printed once the devices are there, "done" after each line once the
// compositor has it; the program ends at the end of its input.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

// The devices a program drives, each with the compositor's own protocol.
class InputDevices {
public:
    virtual ~InputDevices() = default;
    virtual void move(unsigned x, unsigned y, unsigned width, unsigned height) = 0;
    virtual void button(unsigned button, bool pressed) = 0;
    virtual void key(unsigned code, bool pressed) = 0; // an evdev code
    virtual void shift(bool on) = 0;
};

// The compositor's display, once globals.bind(registry, name, interface, version) has seen
// each of its globals; nothing, said on standard error, when there is no display.
template <typename Globals>
wl_display *connectWithGlobals(const char *program, Globals &globals)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no Wayland display\n", program);
        return nullptr;
    }
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
            static_cast<Globals *>(data)->bind(registry, name, interface, version);
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &globals);
    wl_display_roundtrip(display);
    return display;
}

// The evdev code of a key the tests press, or 0.
inline unsigned keyCode(const char *name)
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

// Says "ready", then does each line of standard input with devices until its end.
inline void followInputLines(wl_display *display, InputDevices &devices)
{
    constexpr unsigned kEscape = 1;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof(line), stdin)) {
        unsigned x = 0, y = 0, width = 0, height = 0, button = 0;
        if (std::strncmp(line, "escape", 6) == 0) {
            devices.key(kEscape, true);
            devices.key(kEscape, false);
        } else if (std::strncmp(line, "key ", 4) == 0 && keyCode(line + 4)) {
            devices.key(keyCode(line + 4), true);
            devices.key(keyCode(line + 4), false);
        } else if (std::strncmp(line, "hold ", 5) == 0 && keyCode(line + 5)) {
            devices.key(keyCode(line + 5), true);
        } else if (std::strncmp(line, "let ", 4) == 0 && keyCode(line + 4)) {
            devices.key(keyCode(line + 4), false);
        } else if (std::strncmp(line, "shift ", 6) == 0) {
            devices.shift(std::strncmp(line + 6, "on", 2) == 0);
        } else if (std::sscanf(line, "move %u %u %u %u", &x, &y, &width, &height) == 4) {
            devices.move(x, y, width, height);
        } else if (std::sscanf(line, "press %u", &button) == 1) {
            devices.button(button, true);
        } else if (std::sscanf(line, "release %u", &button) == 1) {
            devices.button(button, false);
        }
        wl_display_roundtrip(display);
        std::printf("done\n");
        std::fflush(stdout);
    }
}
