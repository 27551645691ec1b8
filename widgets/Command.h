// Runs a command so that a failure it does not handle reaches the error box and the
// program goes on with its state as the command left it.
#pragma once

#include <functional>

class Messages;

void runCommand(Messages &messages, const std::function<void()> &command);
