// An X atom by its name.
#include "platform/x11/XcbAtom.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Sends the request and waits for the reply at once. A failed request gives a null reply, which
// becomes XCB_ATOM_NONE; free() accepts null.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
