// The memory that the command line's -c leaves behind: the resident size of the process
// that stays to serve the clipboard, against the PNG it serves.
#pragma once

#include <QString>

class QTextStream;

// Puts noise on the screen (a PNG as large as the screen makes), runs "PROGRAM -c" five
// times, and prints the median resident size of the process left serving, that of the
// PNG it serves, and their ratio: the bytes the server keeps for each byte it serves.
void benchClipboardServer(QTextStream &out, const QString &programPath);
