// The add-text dialog: the line to stamp on a crop, where it starts, its size and colour.
#pragma once

#include "core/Colors.h"
#include "widgets/StdButtons.h"
#include "platform/Platform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFrmtext : public TDialog {
    Q_OBJECT
public:
    explicit TFrmtext(Platform &platform, QWidget *parent = nullptr);

    void FormCreate();
    // Cancel: nothing is to be stamped, and the choices go back to the last confirmed ones.
    void BitBtn1Click();
    // OK: the checked size and colour become TextSize and TextColor; the text stays for
    // the next use.
    void BitBtn2Click();

    QLabel *Label1 = nullptr;
    QLineEdit *Edbox1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *radleft = nullptr;
    QRadioButton *rad25 = nullptr;
    QRadioButton *rad50 = nullptr;
    QRadioButton *rad75 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *radtop = nullptr;
    QRadioButton *radmid = nullptr;
    QRadioButton *radbot = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *radsmall = nullptr;
    QRadioButton *radmedium = nullptr;
    QRadioButton *radlarge = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QRadioButton *radred = nullptr;
    QRadioButton *radblue = nullptr;
    QRadioButton *radblack = nullptr;
    QRadioButton *radgreen = nullptr;
    QRadioButton *radnavy = nullptr;
    QRadioButton *radaqua = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

public slots:
    // The close box does what Cancel does.
    void reject() override;

private:
    void buildControls();
    void remember();

    Platform &m_platform;
    QList<QRadioButton *> m_confirmed; // the checked buttons at the last OK
};

extern TFrmtext *Frmtext;
// Font size in points and colour to stamp with, set by the dialog's OK.
extern int TextSize;
extern TColor TextColor;

// Sizes in points behind Small, Medium and Large.
constexpr int kSmallTextSize = 8;
constexpr int kMediumTextSize = 10;
constexpr int kLargeTextSize = 12;
