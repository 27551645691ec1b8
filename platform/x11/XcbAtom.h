// An X atom by its name, over any xcb connection.
#pragma once

#include <xcb/xcb.h>

// The atom named name; XCB_ATOM_NONE when the server gives none (with onlyIfExists, when
// no client has made it yet).
[[nodiscard]] xcb_atom_t internAtom(xcb_connection_t *c, const char *name, bool onlyIfExists = false);
