// The compression dialog: five JPEG quality levels, kept for the whole run.
#pragma once

#include <QDialog>

struct TableEntry;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CompressionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompressionDialog(QWidget *parent = nullptr);

    // The rows of the window's layout tables, as written there.
    static QList<TableEntry> tableEntries();

    // Shows the dialog modally and returns the quality of the level checked when it
    // closes: 10, 25, 50, 75 or 100.
    int Execute();
    void Button1Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
};
