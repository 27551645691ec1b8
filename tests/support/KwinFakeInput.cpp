// Input of the tests' own on KWin, through its org_kde_kwin_fake_input, driven by the same
// lines as tests/support/VirtualInput.cpp (InputLines.h). KWin offers the interface only
// to a program whose desktop file asks for it (X-KDE-Wayland-Interfaces=
// org_kde_kwin_fake_input, Exec= this program's path): the test writes one first. Prints
// "ready" once the interface is bound.
#include "InputLines.h"

#include "fake-input-client.h"

#include <cstdio>
#include <cstring>

namespace {

struct Globals {
    org_kde_kwin_fake_input *input = nullptr;

    void bind(wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
    {
        // The keyboard came with version 4.
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
            input = static_cast<org_kde_kwin_fake_input *>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
};

class FakeDevices : public InputDevices {
public:
    explicit FakeDevices(org_kde_kwin_fake_input *input) : m_input(input) {}

    // KWin places the pointer on its layout's logical pixels.
    void move(unsigned x, unsigned y, unsigned, unsigned) override
    {
        org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_int(int(x)), wl_fixed_from_int(int(y)));
    }

    void button(unsigned button, bool pressed) override
    {
        org_kde_kwin_fake_input_button(m_input, button, pressed ? kPressed : kReleased);
    }

    void key(unsigned code, bool pressed) override
    {
        org_kde_kwin_fake_input_keyboard_key(m_input, code, pressed ? kPressed : kReleased);
    }

    void shift(bool on) override { key(42, on); }

private:
    static constexpr uint32_t kPressed = 1;
    static constexpr uint32_t kReleased = 0;
    org_kde_kwin_fake_input *m_input;
};

} // namespace

int main()
{
    Globals g;
    wl_display *display = connectWithGlobals("kwin-fake-input", g);
    if (!display)
        return 1;
    if (!g.input) {
        std::fprintf(stderr, "kwin-fake-input: KWin offers no org_kde_kwin_fake_input (version 4) to this program: "
                             "does a desktop file grant it?\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(g.input, "Glimmora tests", "drives the program's windows in its tests");
    wl_display_roundtrip(display);
    FakeDevices devices(g.input);
    followInputLines(display, devices);
    org_kde_kwin_fake_input_destroy(g.input);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
