// The dialog that explains the delayed capture and lets the user start it.
#pragma once

#include "widgets/StdButtons.h"
#include "platform/Platform.h"

#include <cstdint>

struct TableEntry;
class QLabel;
class QPushButton;

class DelayedCaptureDialog : public TDialog {
    Q_OBJECT
public:
    DelayedCaptureDialog(Platform &platform, QWidget *owner);

    // The rows of the window's layout tables, as written there.
    static QList<TableEntry> tableEntries();

    void FormCreate();
    void cmdstartClick();
    void BitBtn2Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *cmdstart = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // True when the dialog was left with "Start".
    bool StartChosen = false;

private:
    Platform &m_platform;
};
