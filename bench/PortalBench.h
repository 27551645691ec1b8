// Benchmark of a capture through the desktop portal against the X server's direct read.
#pragma once

class QTextStream;

// Times captures of the primary screen through a portal of our own on a private bus
// and through the X server in the same run. Prints
//   figure portal-capture-<W>x<H> <ms> ms
//   ratio portal-vs-x11-<W>x<H> <portal / x11>
// The ratio is left out when there is no X connection to compare with.
void benchPortal(QTextStream &out);

// Times captures through the desktop portal of the Wayland session the benchmark runs in
// against grim writing the same desktop, and the primary output alone, to a file. Prints
//   figure portal-real-capture-<name> <ms> ms
//   figure grim-<name> <ms> ms
//   figure grim-primary-output-<name> <ms> ms
//   ratio portal-vs-grim-<name> <portal / grim>
//   ratio portal-vs-grim-primary-output-<name> <portal / grim of the primary output>
// and how long the decode of such a PNG takes against inflating its data alone,
// where <name> is the primary screen's <W>x<H>, after "mixed-scales-" when the outputs
// have different scales.
void benchRealPortal(QTextStream &out);
