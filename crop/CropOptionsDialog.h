// The crop options dialog: shows the crop, takes the text stamp, and carries out the
// option chosen once it has closed.
#pragma once

#include "platform/Platform.h"
#include "widgets/PictureSlot.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class ImageOutput;
class AddTextDialog;

class CropOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // The crop goes out through output; texts are asked for with addText.
    CropOptionsDialog(Platform &platform, ImageOutput &output, AddTextDialog &addText, QWidget *parent = nullptr);

    // Offers crop until the dialog closes; gives back the crop as it is to be used, with
    // the text stamped on it, if any.
    Graphic offer(const Graphic &crop);

    void confirm();
    // Asks for a line of text and stamps it on the unmarked crop.
    void addText();
    // Carries out the checked option on crop, the editor being the one at editorPath.
    void carryOutOption(const Graphic &crop, const QString &editorPath);

    // Top-left corner of the last stamped text, in crop pixels.
    QPoint textCorner() const { return m_textCorner; }

    // The controls a test drives; each option is a radio button found by its name.
    struct Controls {
        PictureSlot *cropPreview = nullptr;  // the crop as it is to be used
        PictureSlot *unmarkedCrop = nullptr; // hidden
        QGroupBox *optionGroup = nullptr;
        QPushButton *addTextButton = nullptr;
        QPushButton *okButton = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildButtons();

    Platform &m_platform;
    ImageOutput &m_output;
    AddTextDialog &m_addText;
    Controls m_ui;
    QButtonGroup *m_options = nullptr; // a button's id is its CropOption
    QPoint m_textCorner;
};
