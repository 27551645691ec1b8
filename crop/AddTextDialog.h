// The add-text dialog: the line to stamp on a crop, where it starts, its size and colour.
#pragma once

#include "core/Colors.h"
#include "crop/TextPosition.h"
#include "platform/Platform.h"
#include "widgets/StdButtons.h"

#include <QString>

class QButtonGroup;
class QLineEdit;
class QPushButton;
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

class AddTextDialog : public ButtonDialog {
    Q_OBJECT
public:
    explicit AddTextDialog(Platform &platform, QWidget *parent = nullptr);

    // Shows the dialog modally and returns what it was left with.
    TextChoice ask();

    // Cancel: nothing is to be stamped, and the choices go back to the last confirmed ones.
    void cancel();
    // OK: the checked size and colour become textSize and textColor; the text stays for
    // the next use.
    void confirm();

    // Font size in points and colour to stamp with, set by OK.
    int textSize() const { return m_textSize; }
    TColor textColor() const { return m_textColor; }

    // The controls a test drives; each choice is a radio button found by its name.
    struct Controls {
        QLineEdit *textEdit = nullptr;
        QPushButton *cancelButton = nullptr;
        QPushButton *okButton = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

public slots:
    // The close box does what Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // Small, readable and always inside the crop: black at the top-left corner.
    void checkDesignedChoices();
    void remember();

    Platform &m_platform;
    Controls m_ui;
    // One group per question; a button's id is its TextStart, TextPlace, size in points or
    // colour.
    QButtonGroup *m_start = nullptr;
    QButtonGroup *m_place = nullptr;
    QButtonGroup *m_size = nullptr;
    QButtonGroup *m_color = nullptr;
    int m_textSize = kMediumTextSize;
    TColor m_textColor = clBlack;
    QList<QRadioButton *> m_confirmed; // the checked buttons at the last OK
};
