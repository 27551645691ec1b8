// Capture and start-up figures on the running X server.
#pragma once

#include <QString>

class QTextStream;

// Prints ratio and figure lines for repeated and first captures.
void benchCapture(QTextStream &out);

// Prints figure lines for the banded read of a noise picture, alone and with the JPEG
// encoded from it, with 2 to 8 requests in flight and with all at once, and the ratio
// of the number chosen to all at once.
void benchBandedRead(QTextStream &out);

// Prints ratio and figure lines for start-up time and peak memory of the program at
// programPath against this benchmark's own bare program (benchPath --bare-show).
void benchStartup(QTextStream &out, const QString &programPath, const QString &benchPath);

// The bare program: grabs the screen with Qt and shows it in a window.
int runBareShow(int argc, char **argv);
