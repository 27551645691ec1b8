// The command line's selection: how soon its frozen copy is on the screen, and what a drag
// with its band, label and magnifier costs.
#pragma once

#include <QString>

class QTextStream;

// Prints "ratio select-shown-vs-bare-<size>": from exec to the frozen copy on the screen,
// "PROGRAM -s" against this benchmark's bare full-screen picture (benchPath
// --bare-full-screen); and "ratio select-drag-cpu-<size>": the program's CPU time over
// 120 pointer moves of a drag across the screen against the same program repainting
// the whole copy on every move. Medians of interleaved pairs.
void benchSelection(QTextStream &out, const QString &programPath, const QString &benchPath);

// The bare program: grabs the screen with Qt and shows it full-screen.
int runBareFullScreen(int argc, char **argv);
