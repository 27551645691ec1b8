// The crop options dialog: shows the crop, takes the text stamp, and carries out the
// option chosen once it has closed.
#include "crop/CropOptionsDialog.h"

#include "crop/CropGlyphs.h"
#include "crop/AddTextDialog.h"
#include "crop/TextPosition.h"
#include "crop/TextStamp.h"
#include "output/ClipboardCopy.h"
#include "output/ImageOutput.h"
#include "resources/CommandTexts.h"
#include "widgets/Command.h"
#include "widgets/Focus.h"
#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowTable.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>

namespace {

const char kCaption[] = "Glimmora (Save an area)";
const QSize kOuterSize(571, 439);
const FontSpec kWindowFont{"MS Sans Serif", 11, false, false, clBlack};
const FontSpec kTitleFont{"MS Sans Serif", 13, true, false, clNavy};
const FontSpec kNoteFont{"Terminal", 12, false, false, clNavy};
const FontSpec kGroupFont{"MS Sans Serif", 13, true, false, clBlack};

// A label's font.
struct LabelMore {
    const FontSpec *font;
};

const TableRow<CropOptionsDialog, QLabel, LabelMore> kLabels[] = {
    {&CropOptionsDialog::Label1, "Label1", {16, 8, 361, 25},
     "What would you like to do with this cropped image?", {&kTitleFont}},
    {&CropOptionsDialog::Label2, "Label2", {354, 94, 207, 43},
     "Here is your cropped image! (The box may be larger than the image).", {&kNoteFont}},
    {&CropOptionsDialog::Label3, "Label3", {312, 214, 241, 43},
     "You can include a text message directly into the image.  Just click the button below.",
     {&kNoteFont}},
};

const QRect kScrollBox1(32, 40, 273, 153);
const char kImage1Hint[] = "Here is your cropped image.  Choose an option below.";
const QRect kImage3(422, 18, 67, 55);
const QRect kImage2(310, 90, 43, 31);
const QRect kGroupBox1(33, 204, 272, 197);
const char kGroupBox1Caption[] = "Options";

const TableRow<CropOptionsDialog, QRadioButton> kOptions[] = {
    {&CropOptionsDialog::OptionJ, "OptionJ", {36, 36, 157, 17}, "Save as JPEG"},
    {&CropOptionsDialog::OptionB, "OptionB", {36, 68, 149, 17}, "Save as BITMAP"},
    {&CropOptionsDialog::OptionP, "OptionP", {36, 100, 189, 17}, "Pass into PC Paintbrush"},
    {&CropOptionsDialog::OptionC, "OptionC", {36, 162, 165, 17}, "Cancel and Return"},
};

const QRect kCmdtext(349, 268, 164, 25);
const char kCmdtextCaption[] = "Click here to add text!";
const char kCmdtextHint[] = "Copy text message into the image.";
const QRect kButton1(448, 380, 75, 25);

} // namespace

CropOptionsDialog::CropOptionsDialog(Platform &platform, ImageOutput &output, AddTextDialog &addText, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_platform(platform),
      m_output(output),
      m_frmtext(addText)
{
    setObjectName(QStringLiteral("CropOptionsDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    installClipboardCopy(this, Image1);
    placeWhenFirstShown(this, kOuterSize);
    FormCreate();
}

void CropOptionsDialog::buildControls()
{
    applyFont(this, kWindowFont);
    buildTable(*this, kLabels, this, [](QLabel *label, const auto &row) { applyFont(label, *row.more.font); });

    const ScrolledPicture pane = addScrolledPicture(this, kScrollBox1, QString::fromLatin1(kImage1Hint));
    ScrollBox1 = pane.box;
    Image1 = pane.slot;
    Image3 = addHiddenSlot(this, "Image3", kImage3);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(kImage2);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(pointingHand());

    GroupBox1 = addGroup(this, "GroupBox1", kGroupBox1, kGroupBox1Caption, &kGroupFont);
    buildTable(*this, kOptions, GroupBox1);
    buildButtons();
}

void CropOptionsDialog::buildButtons()
{
    cmdtext = new QPushButton(writingHandGlyph(), QString::fromLatin1(kCmdtextCaption), this);
    cmdtext->setObjectName(QStringLiteral("cmdtext"));
    cmdtext->setGeometry(kCmdtext);
    cmdtext->setIconSize(QSize(16, 16));
    cmdtext->setToolTip(QString::fromLatin1(kCmdtextHint));
    cmdtext->setAutoDefault(false);
    connectCommand(cmdtext, &QPushButton::clicked, m_platform.messages, this, &CropOptionsDialog::cmdtextClick);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(kButton1);
    Button1->setAutoDefault(false);
    connectCommand(Button1, &QPushButton::clicked, m_platform.messages, this, &CropOptionsDialog::Button1Click);
}

QList<TableEntry> CropOptionsDialog::tableEntries() { return entriesOf(kLabels, kOptions); }

Graphic CropOptionsDialog::Execute(const Graphic &crop)
{
    Image1->assign(crop);
    Image3->assign(crop);
    exec();
    return Image1->graphic();
}

void CropOptionsDialog::FormCreate() { OptionC->setChecked(true); }

void CropOptionsDialog::Button1Click() { close(); }

void CropOptionsDialog::showEvent(QShowEvent *event)
{
    focusCheckedRadio(GroupBox1);
    QDialog::showEvent(event);
}

void CropOptionsDialog::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button here: Esc does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CropOptionsDialog::cmdtextClick()
{
    // Every use starts again from the unmarked crop.
    Image1->assign(*Image3);
    const TextChoice choice = m_frmtext.Execute();
    if (choice.text.isEmpty())
        return;
    const Bitmap *crop = Image1->bitmap();
    TextX = textX(choice.start, crop ? crop->width() : 0);
    TextY = textY(choice.place, crop ? crop->height() : 0);
    // The crop holds the screen's device pixels: on a scaled screen the text is as many
    // device pixels high as it would be on the screen.
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const FontSpec font{"MS Sans Serif", qRound(pointsToPixels(choice.size, screenPixelsPerInch()) * scale), false,
                        false, choice.color};
    stampText(Image1->canvas(), QPoint(TextX, TextY), choice.text, makeFont(font), toQColor(choice.color));
    Image1->changed();
}

void CropOptionsDialog::DoCropOption(const Graphic &crop, const QString &editorPath)
{
    if (OptionJ->isChecked())
        m_output.SaveAsJpeg(crop);
    else if (OptionB->isChecked())
        m_output.SaveAsBitmap(crop);
    else if (OptionP->isChecked())
        m_output.openInEditor(crop, editorPath, QString::fromLatin1(CommandTexts::kCropNotFound));
    else
        m_platform.messages.confirmation(QString::fromLatin1(CommandTexts::kCropCancel));
}
