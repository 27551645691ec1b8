// The command line as a whole process, against scrot writing the same JPEG or PNG.
#pragma once

#include <QString>

class QTextStream;

// Puts a desktop-like picture on the screen, then runs "PROGRAM -o F.jpg" and
// "scrot -q 75 F.jpg" in interleaved pairs through spawnPath (glimmora-bench-spawn), and
// prints the ratios of their times and peak memory, and whether both wrote the same bytes;
// then the same for PNG files of a desktop picture and of noise, with their sizes.
void benchCommandLine(QTextStream &out, const QString &programPath, const QString &spawnPath);
