// The crop options dialog: shows the crop, takes the text stamp, and carries out the
// option chosen once it has closed.
#pragma once

#include "platform/Platform.h"
#include "widgets/PictureSlot.h"

#include <QDialog>

struct TableEntry;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class ImageOutput;
class AddTextDialog;

class CropOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // The crop goes out through output; texts are asked for with addText.
    CropOptionsDialog(Platform &platform, ImageOutput &output, AddTextDialog &addText, QWidget *parent = nullptr);

    // The rows of the window's layout tables, as written there.
    static QList<TableEntry> tableEntries();

    // Offers crop until the dialog closes; gives back the crop as it is to be used, with
    // the text stamped on it, if any.
    Graphic Execute(const Graphic &crop);

    void FormCreate();
    void Button1Click();
    void cmdtextClick();
    // Carries out the checked option on crop, the editor being the one at editorPath.
    void DoCropOption(const Graphic &crop, const QString &editorPath);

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

    // Top-left corner of the last stamped text, in crop pixels.
    int TextX = 0;
    int TextY = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildButtons();

    Platform &m_platform;
    ImageOutput &m_output;
    AddTextDialog &m_frmtext;
};
