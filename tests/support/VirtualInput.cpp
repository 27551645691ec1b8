// A pointer and a keyboard of the tests' own in a Wayland session, so that the seat has
// both and windows get real input, driven by lines on standard input (InputLines.h).
// Prints "ready" once both devices are there.
#include "InputLines.h"

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Turns input lines into pointer and keyboard events on a Wayland compositor through its virtual
// input protocols. The globals collected here give main the seat and the two managers, from which
// it makes one pointer and one keyboard. The keyboard is given its keymap before any key is sent,
// then followInputLines drives both through VirtualDevices until it returns. The devices are
// destroyed before the connection is closed.
struct Globals {
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointers = nullptr;
    zwp_virtual_keyboard_manager_v1 *keyboards = nullptr;

    void bind(wl_registry *registry, uint32_t name, const char *interface, uint32_t)
    {
        // The first seat announced is kept, so both devices join the same one.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
            seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
            pointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
            keyboards = static_cast<zwp_virtual_keyboard_manager_v1 *>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
};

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

// The virtual pointer and keyboard, their events 10 ms apart.
class VirtualDevices : public InputDevices {
public:
    // Borrows both proxies; main destroys them after the last line.
    VirtualDevices(zwlr_virtual_pointer_v1 *pointer, zwp_virtual_keyboard_v1 *keyboard)
        : m_pointer(pointer), m_keyboard(keyboard)
    {
    }

    void move(unsigned x, unsigned y, unsigned width, unsigned height) override
    {
        // The position is a fraction of the given extent: x 150 of width 300 is halfway across,
        // whatever the output's size.
        zwlr_virtual_pointer_v1_motion_absolute(m_pointer, m_time += 10, x, y, width, height);
        // The frame ends a group of pointer events; a client may hold the motion back until it
        // comes.
        zwlr_virtual_pointer_v1_frame(m_pointer);
    }

    void button(unsigned button, bool pressed) override
    {
        zwlr_virtual_pointer_v1_button(m_pointer, m_time += 10, button,
                                       pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(m_pointer);
    }

    void key(unsigned code, bool pressed) override
    {
        // The code is the evdev one, without the 8 that the keymap adds: Return is sent as 28 and
        // found as 36.
        zwp_virtual_keyboard_v1_key(m_keyboard, m_time += 10, code,
                                    pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }

    // The key, and the modifier state the client reads: Shift is the first bit.
    void shift(bool on) override
    {
        // Left Shift, evdev 42, is <LFSH> = 50 in the keymap.
        key(42, on);
        // Only the depressed mask is set; latched, locked and group stay 0. The key event alone
        // does not give clients the modifier state.
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, on ? 1 : 0, 0, 0, 0);
    }

private:
    zwlr_virtual_pointer_v1 *m_pointer;
    zwp_virtual_keyboard_v1 *m_keyboard;
    // Shared by pointer and keyboard, so their timestamps rise in one sequence, the first being
    // 10.
    uint32_t m_time = 0;
};

} // namespace

int main()
{
    Globals g;
    wl_display *display = connectWithGlobals("virtual-input", g);
    if (!display)
        return 1;
    if (!g.seat || !g.pointers || !g.keyboards) {
        std::fprintf(stderr, "virtual-input: the compositor makes no virtual pointer or keyboard\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
    zwp_virtual_keyboard_v1 *keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboards, g.seat);
    // The keymap travels as a file descriptor for the compositor to map, so it needs a file, here
    // one in memory only.
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, kKeymap, sizeof(kKeymap)) != ssize_t(sizeof(kKeymap)))
        return 1;
    // The size counts the string's closing NUL, which was written too.
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof(kKeymap));
    // libwayland duplicated the descriptor when the request was queued, so ours can go before it
    // is sent.
    close(fd);
    // Waits until the compositor has handled the new devices and the keymap, before the first line
    // can press a key.
    wl_display_roundtrip(display);
    VirtualDevices devices(pointer, keyboard);
    followInputLines(display, devices);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_virtual_pointer_v1_destroy(pointer);
    // Disconnecting does not flush queued requests, so this sends the last ones and waits for them
    // to be handled.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
