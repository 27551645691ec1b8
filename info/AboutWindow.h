// The About window: the copyright line and the disclaimer, on a window without a frame.
#pragma once

#include "widgets/StdButtons.h"
#include "platform/Platform.h"

struct TableEntry;
class QGroupBox;
class QLabel;
class QPushButton;

class AboutWindow : public TDialog {
    Q_OBJECT
public:
    explicit AboutWindow(Platform &platform, QWidget *parent = nullptr);

    // The rows of the window's layout tables, as written there.
    static QList<TableEntry> tableEntries();

    void Button1Click();

    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Button1 = nullptr;

private:
    Platform &m_platform;
};
