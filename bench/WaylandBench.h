// Benchmark of the command line on a wlroots desktop, through the compositor's own
// copies, against grim in the same session.
#pragma once

#include <QString>

class QTextStream;

// Times glimmora against grim, as a user runs them, in 15 interleaved pairs. On a
// session whose outputs share one scale, the whole desktop to a PNG file
// (glimmora -m all x.png against grim x.png); on one of mixed scales, the primary output
// (glimmora -m NAME against grim -o NAME). Prints
//   figure wayland-capture-<name> <ms> ms          figure grim-capture-<name> <ms> ms
//   ratio wayland-capture-vs-grim-<name> <glimmora / grim>
// or the same with "output" for "capture", where <name> is the primary output's
// <W>x<H> in device pixels, after "mixed-scales-" when the outputs differ in scale.
void benchWayland(QTextStream &out, const QString &program);
