// Where an encoder's bytes go as they are made: a file being written, standard output,
// memory.
#pragma once

#include <QtGlobal>
#include <functional>

// Takes the next bytes of a file in order; false when they could not be stored, which
// ends the encoding.
using ByteSink = std::function<bool(const char *data, qint64 size)>;
