// Giving the keyboard focus back to a control when its window returns to the screen.
#pragma once

class QWidget;

// Puts the keyboard focus on control, whose window has just been shown again, so that
// its focus rectangle shows there once the window system gives the window the keyboard.
void returnFocusTo(QWidget *control);

// In a group of radio buttons the focus goes to the checked one: puts it there.
void focusCheckedRadio(QWidget *group);
