// The Read Me window: what the program can do, in a box the user may scroll and edit.
#pragma once

#include "widgets/StdButtons.h"
#include "platform/Platform.h"

class QPlainTextEdit;
class QPushButton;

class ReadMeWindow : public TDialog {
    Q_OBJECT
public:
    ReadMeWindow(Platform &platform, QWidget *owner);

    void CmdexitClick();

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Cmdexit = nullptr;

private:
    Platform &m_platform;
};
