// The keys of classic dialogs, the same in every window of the program and on every
// window system.
#pragma once

// From now on, in every window: Enter presses the focused push button (a dialog's default
// button keeps Enter where no push button has the focus, also on a radio button that the
// desktop's theme would have Enter press); Tab and Shift+Tab leave multi-line
// text boxes instead of typing a tab; tabbing into a group of radio buttons lands on its
// checked button. Safe to call more than once.
void useProgramKeyboard();
