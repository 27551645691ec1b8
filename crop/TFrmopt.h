// The crop options dialog: shows the crop, takes the text stamp, and carries out the
// option chosen once it has closed.
#pragma once

#include "widgets/PictureSlot.h"
#include "platform/Platform.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

class TFrmopt : public QDialog {
    Q_OBJECT
public:
    explicit TFrmopt(Platform &platform, QWidget *parent = nullptr);

    void FormCreate();
    void Button1Click();
    void cmdtextClick();
    // Carries out the checked option on the main window's crop image.
    void DoCropOption();

    QLabel *Label1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    PictureSlot *Image1 = nullptr;
    PictureSlot *Image3 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *OptionJ = nullptr;
    QRadioButton *OptionB = nullptr;
    QRadioButton *OptionP = nullptr;
    QRadioButton *OptionC = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *cmdtext = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    Platform &m_platform;
};

extern TFrmopt *Frmopt;
// Top-left corner of the last stamped text, in crop pixels.
extern int TextX;
extern int TextY;

// The crop's texts, as the dialog shows them.
extern const char kCropNotFoundText[];
extern const char kCropCancelText[];
