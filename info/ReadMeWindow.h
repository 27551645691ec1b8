// The Read Me window: what the program can do, in a box the user may scroll and edit.
#pragma once

#include "widgets/StdButtons.h"
#include "platform/Platform.h"

class QPlainTextEdit;
class QPushButton;

class ReadMeWindow : public ButtonDialog {
    Q_OBJECT
public:
    ReadMeWindow(Platform &platform, QWidget *owner);

    // "Exit": back to the main window.
    void leave();

    // The controls a test drives.
    struct Controls {
        QPlainTextEdit *readMeText = nullptr;
        QPushButton *exitButton = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

private:
    Platform &m_platform;
    Controls m_ui;
};
