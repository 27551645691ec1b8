// The dialog that explains the delayed capture and lets the user start it.
#pragma once

#include "widgets/StdButtons.h"
#include "platform/Platform.h"

#include <cstdint>

class QPushButton;

class DelayedCaptureDialog : public ButtonDialog {
    Q_OBJECT
public:
    DelayedCaptureDialog(Platform &platform, QWidget *owner);

    // "Start": the delayed capture is to begin once the dialog has closed.
    void start();
    void cancel();
    // True when the dialog was left with "Start".
    bool startChosen() const { return m_startChosen; }

    // The controls a test drives; the explanation's labels are found by their names.
    struct Controls {
        QPushButton *startButton = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

private:
    Platform &m_platform;
    Controls m_ui;
    bool m_startChosen = false;
};
