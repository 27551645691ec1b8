// Qt's own messages during a command-line run, which are not the program's to say.
#pragma once

// From now on Qt's debug output and warnings are kept off standard error, which carries
// the program's one line only. A lost display connection, after which Qt ends the
// process, is said in that one line ("the connection to display :1 was lost", status 1),
// before the X library can add lines of its own; so is a thread Qt could not start,
// without which it would wait for ever. A fatal message of Qt's is one line.
void keepQtMessagesToOneLine();
