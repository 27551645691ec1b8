// The main window's Ctrl+C as another program pastes it, against the same bytes pasted
// from xclip.
#pragma once

#include <QString>

class QTextStream;

// Puts the desktop picture on the screen, starts the program's window, and in
// interleaved pairs times Ctrl+C in it followed by "xclip -selection clipboard -t
// image/png -o" to its end, against that paste from "xclip -i" serving the same bytes.
void benchClipboard(QTextStream &out, const QString &programPath);
