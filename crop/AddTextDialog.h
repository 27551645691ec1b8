// The add-text dialog: the line to stamp on a crop, where it starts, its size and colour.
#pragma once

#include "core/Colors.h"
#include "crop/TextPosition.h"
#include "platform/Platform.h"
#include "widgets/StdButtons.h"

#include <QString>

struct TableEntry;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Sizes in points behind Small, Medium and Large.
constexpr int kSmallTextSize = 8;
constexpr int kMediumTextSize = 10;
constexpr int kLargeTextSize = 12;

// What the dialog was left with: the line to stamp (empty: nothing to stamp), where it
// starts across the crop, where it stands, its size in points and its colour.
struct TextChoice {
    QString text;
    TextStart start = TextStart::Left;
    TextPlace place = TextPlace::Top;
    int size = kMediumTextSize;
    TColor color = clBlack;
};

class AddTextDialog : public TDialog {
    Q_OBJECT
public:
    explicit AddTextDialog(Platform &platform, QWidget *parent = nullptr);

    // The rows of the window's layout tables, as written there.
    static QList<TableEntry> tableEntries();

    // Shows the dialog modally and returns what it was left with.
    TextChoice Execute();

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

    // Font size in points and colour to stamp with, set by OK.
    int TextSize = kMediumTextSize;
    TColor TextColor = clBlack;

public slots:
    // The close box does what Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void remember();

    Platform &m_platform;
    QList<QRadioButton *> m_confirmed; // the checked buttons at the last OK
};
