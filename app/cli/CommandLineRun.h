// The program run from its command line: a capture written to a file, or help, without
// any window.
#pragma once

// Does what the arguments after the program's name ask and returns the exit status.
// It builds no widgets and no application object on X11; on Wayland only the GUI
// application the desktop portal needs.
int runCommandLine(int argc, char *argv[]);
