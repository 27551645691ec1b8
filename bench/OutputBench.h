// Timings of the image output: JPEG encoding and bitmap writing of a full-HD capture,
// each against the bare library or system call doing the same work.
#pragma once

class QTextStream;

// Prints "ratio <name> <value>" and "figure <name> <value> <unit>" lines.
void benchOutput(QTextStream &out);
