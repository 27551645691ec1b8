// Test support in a wlroots session: the tests' own pointer and keyboard
// (tests/support/VirtualInput.cpp, GLIMMORA_VIRTUAL_INPUT), driven a line at a time.
#pragma once

#include "wayland/InputProgram.h"

class VirtualInput : public InputProgram {
public:
    bool start() { return InputProgram::start(QStringLiteral(GLIMMORA_VIRTUAL_INPUT)); }
};
