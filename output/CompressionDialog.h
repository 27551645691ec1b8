// The compression dialog: five JPEG quality levels, kept for the whole run.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

class CompressionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompressionDialog(QWidget *parent = nullptr);

    // Shows the dialog modally and returns the quality of the level checked when it
    // closes: 10, 25, 50, 75 or 100.
    int askQuality();
    void confirm();

    // The controls a test drives; the notes are found by their names. Each level's button
    // has its quality as its id in qualityLevels.
    struct Controls {
        QGroupBox *levelGroup = nullptr;
        QButtonGroup *qualityLevels = nullptr;
        QPushButton *okButton = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    Controls m_ui;
};
