// Leaving the clipboard to the desktop's clipboard manager when the program ends.
#pragma once

// When the program owns the clipboard and a clipboard manager runs (X11), asks it to
// save every offered type and waits, with the event loop turning, until it has or a
// few seconds have passed. Qt's own hand-over, as the application object goes away,
// sends each type in one piece only, so a picture larger than one X request (16 MiB)
// would be lost; while the event loop runs, Qt sends such types in pieces (INCR).
void handClipboardToManager();
