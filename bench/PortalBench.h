// Benchmark of a capture through the desktop portal against the X server's direct read.
#pragma once

class QTextStream;

// Times captures of the primary screen through a portal of our own on a private bus
// and through the X server in the same run. Prints
//   figure portal-capture-<W>x<H> <ms> ms
//   ratio portal-vs-x11-<W>x<H> <portal / x11>
// The ratio is left out when there is no X connection to compare with.
void benchPortal(QTextStream &out);
