// The window over a long session: its resident memory over many rounds of capture and save.
#pragma once

class QTextStream;

// Prints figure and ratio lines for 300 rounds of "Capture New Screen" and "Save As
// Bitmap" in the main window on the running X server, each round with the PNG made
// ahead for the clipboard: resident memory before and after, and its growth in frames.
void benchWindowSoak(QTextStream &out);
