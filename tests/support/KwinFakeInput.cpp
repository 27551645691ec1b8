// Input of the tests' own on KWin, through its org_kde_kwin_fake_input, driven by the same
// lines as tests/support/VirtualInput.cpp:
//   move X Y W H      the pointer to X, Y of the layout's W x H logical pixels
//   press BUTTON      a button down (evdev code: 272 left, 273 right)
//   release BUTTON    and up again
//   escape            the Escape key pressed and released
//   key NAME          a key pressed and released: right, down, return, space
//   shift on|off      the left Shift key held down, or let go
// KWin offers the interface only to a program whose desktop file asks for it
// (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, Exec= this program's path): the test
// writes one first. Prints "ready" once the interface is bound and "done" after each line,
// once KWin has it; ends at the end of its input.
#include "fake-input-client.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

struct Globals {
    org_kde_kwin_fake_input *input = nullptr;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *g = static_cast<Globals *>(data);
    // The keyboard came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        g->input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void globalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

// The evdev code of a key the tests press, or 0.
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

constexpr uint32_t kPressed = 1;
constexpr uint32_t kReleased = 0;

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin-fake-input: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.input) {
        std::fprintf(stderr, "kwin-fake-input: KWin offers no org_kde_kwin_fake_input (version 4) to this program: "
                             "does a desktop file grant it?\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(g.input, "Glimmora tests", "drives the program's windows in its tests");
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof(line), stdin)) {
        unsigned x = 0, y = 0, width = 0, height = 0, button = 0;
        const auto key = [&](unsigned code, uint32_t state) { org_kde_kwin_fake_input_keyboard_key(g.input, code, state); };
        if (std::strncmp(line, "escape", 6) == 0) {
            key(1, kPressed);
            key(1, kReleased);
        } else if (std::strncmp(line, "key ", 4) == 0 && keyCode(line + 4)) {
            key(keyCode(line + 4), kPressed);
            key(keyCode(line + 4), kReleased);
        } else if (std::strncmp(line, "shift ", 6) == 0) {
            key(42, std::strncmp(line + 6, "on", 2) == 0 ? kPressed : kReleased);
        } else if (std::sscanf(line, "move %u %u %u %u", &x, &y, &width, &height) == 4) {
            // KWin places the pointer on its layout's logical pixels.
            org_kde_kwin_fake_input_pointer_motion_absolute(g.input, wl_fixed_from_int(int(x)), wl_fixed_from_int(int(y)));
        } else if (std::sscanf(line, "press %u", &button) == 1) {
            org_kde_kwin_fake_input_button(g.input, button, kPressed);
        } else if (std::sscanf(line, "release %u", &button) == 1) {
            org_kde_kwin_fake_input_button(g.input, button, kReleased);
        }
        wl_display_roundtrip(display);
        std::printf("done\n");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(g.input);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
