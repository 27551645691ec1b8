// The About window: the copyright line and the disclaimer.
#pragma once

#include "widgets/StdButtons.h"
#include "platform/Platform.h"

class QGroupBox;
class QLabel;
class QPushButton;

class AboutWindow : public ButtonDialog {
    Q_OBJECT
public:
    explicit AboutWindow(Platform &platform, QWidget *parent = nullptr);

    // "Return": back to the main window.
    void leave();

    // The controls a test drives; the disclaimer's labels are found by their names.
    struct Controls {
        QGroupBox *frameGroup = nullptr;
        QLabel *copyrightText = nullptr;
        QPushButton *returnButton = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

private:
    Platform &m_platform;
    Controls m_ui;
};
