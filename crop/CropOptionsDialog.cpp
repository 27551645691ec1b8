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

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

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

using Controls = CropOptionsDialog::Controls;

const TableRow<Controls, QLabel, LabelMore> kLabels[] = {
    {nullptr, "questionText", {16, 8, 361, 25}, "What would you like to do with this cropped image?", {&kTitleFont}},
    {nullptr, "cropNote", {354, 94, 207, 43}, "Here is your cropped image! (The box may be larger than the image).",
     {&kNoteFont}},
    {nullptr, "textNote", {312, 214, 241, 43},
     "You can include a text message directly into the image.  Just click the button below.", {&kNoteFont}},
};

const QRect kPreviewPlace(32, 40, 273, 153);
const char kPreviewHint[] = "Here is your cropped image.  Choose an option below.";
const QRect kUnmarkedPlace(422, 18, 67, 55);
const QRect kHandPlace(310, 90, 43, 31);
const QRect kOptionsPlace(33, 204, 272, 197);
const char kOptionsCaption[] = "Options";

// What is done with the crop once the dialog has closed.
enum class CropOption { Jpeg, Bitmap, Editor, Cancel };

struct OptionMore {
    CropOption option;
};

// The places are relative to the group box the radios are built in: (36, 36) here is (69, 240) in
// the dialog. Each row's CropOption becomes its button's id, so the enum has to stay clear of -1,
// which QButtonGroup takes as a request to pick an id itself.
const TableRow<Controls, QRadioButton, OptionMore> kOptions[] = {
    {nullptr, "jpegOption", {36, 36, 157, 17}, "Save as JPEG", {CropOption::Jpeg}},
    {nullptr, "bitmapOption", {36, 68, 149, 17}, "Save as BITMAP", {CropOption::Bitmap}},
    {nullptr, "editorOption", {36, 100, 189, 17}, "Pass into PC Paintbrush", {CropOption::Editor}},
    {nullptr, "cancelOption", {36, 162, 165, 17}, "Cancel and Return", {CropOption::Cancel}},
};

const QRect kAddTextPlace(349, 268, 164, 25);
const char kAddTextCaption[] = "Click here to add text!";
const char kAddTextHint[] = "Copy text message into the image.";
const QRect kOkPlace(448, 380, 75, 25);

} // namespace

CropOptionsDialog::CropOptionsDialog(Platform &platform, ImageOutput &output, AddTextDialog &addText, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_platform(platform),
      m_output(output),
      m_addText(addText)
{
    setObjectName(QStringLiteral("CropOptionsDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // The controls have to exist before the rest: the clipboard copy needs the preview slot, and
    // the default choice needs the filled button group.
    buildControls();
    installClipboardCopy(this, m_ui.cropPreview);
    placeWhenFirstShown(this, kOuterSize);
    // Cancel is the starting choice, so a dialog closed without choosing saves nothing. It is
    // checked only here; offer() does not reset it, and a later offer starts with the option left
    // checked by the one before.
    m_options->button(static_cast<int>(CropOption::Cancel))->setChecked(true);
}

void CropOptionsDialog::buildControls()
{
    applyFont(this, kWindowFont);
    buildTable(m_ui, kLabels, this, [](QLabel *label, const auto &row) { applyFont(label, *row.more.font); });

    m_ui.cropPreview = addScrolledPicture(this, "cropScroller", "cropPreview", kPreviewPlace,
                                          QString::fromLatin1(kPreviewHint))
                           .slot;
    // Holds the crop without any text, from which addText() restores the preview before each
    // stamp.
    m_ui.unmarkedCrop = addHiddenSlot(this, "unmarkedCrop", kUnmarkedPlace);

    auto *hand = new QLabel(this);
    hand->setObjectName(QStringLiteral("pointingHand"));
    hand->setGeometry(kHandPlace);
    hand->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hand->setPixmap(pointingHand(hand->devicePixelRatioF())); // at the screen's own pixels

    // The group box comes before its radio buttons, which are built inside it.
    m_ui.optionGroup = addGroup(this, "optionGroup", kOptionsPlace, kOptionsCaption, &kGroupFont);
    m_options = new QButtonGroup(this);
    // The id given here is what carryOutOption() casts back to a CropOption; a radio left out of
    // the group would never be seen as checked.
    buildTable(m_ui, kOptions, m_ui.optionGroup, [this](QRadioButton *radio, const auto &row) {
        m_options->addButton(radio, static_cast<int>(row.more.option));
    });
    buildButtons();
}

void CropOptionsDialog::buildButtons()
{
    m_ui.addTextButton = new QPushButton(writingHandGlyph(), QString::fromLatin1(kAddTextCaption), this);
    m_ui.addTextButton->setObjectName(QStringLiteral("addTextButton"));
    m_ui.addTextButton->setGeometry(kAddTextPlace);
    m_ui.addTextButton->setIconSize(QSize(16, 16));
    m_ui.addTextButton->setToolTip(QString::fromLatin1(kAddTextHint));
    // Push buttons in a QDialog are auto-default, which would let Enter press one of them; both
    // buttons here switch that off.
    m_ui.addTextButton->setAutoDefault(false);
    connectCommand(m_ui.addTextButton, &QPushButton::clicked, m_platform.messages, this, &CropOptionsDialog::addText);

    m_ui.okButton = new QPushButton(QStringLiteral("OK"), this);
    m_ui.okButton->setObjectName(QStringLiteral("okButton"));
    m_ui.okButton->setGeometry(kOkPlace);
    m_ui.okButton->setAutoDefault(false);
    connectCommand(m_ui.okButton, &QPushButton::clicked, m_platform.messages, this, &CropOptionsDialog::confirm);
}

// Both slots start with the same crop; from then on only the preview is stamped. The call blocks
// in exec() and ignores its result, so the stamped crop comes back however the dialog was closed.
// What to do with it is a separate step: the caller passes the returned crop to carryOutOption().
Graphic CropOptionsDialog::offer(const Graphic &crop)
{
    m_ui.cropPreview->assign(crop);
    m_ui.unmarkedCrop->assign(crop);
    exec();
    return m_ui.cropPreview->graphic();
}

// Only closes the dialog, which ends exec() in offer(). The checked option is not acted on here;
// it stays in the button group until carryOutOption() reads it.
void CropOptionsDialog::confirm() { close(); }

void CropOptionsDialog::showEvent(QShowEvent *event)
{
    // Done at each showing rather than in the constructor, because the checked option can differ
    // from one offer to the next.
    focusCheckedRadio(m_ui.optionGroup);
    QDialog::showEvent(event);
}

void CropOptionsDialog::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button here: Esc does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would turn Esc into reject(), so the key is taken before it gets
        // there.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CropOptionsDialog::addText()
{
    // Every use starts again from the unmarked crop.
    m_ui.cropPreview->assign(*m_ui.unmarkedCrop);
    // The earlier stamp is already gone at this point. When the answer is an empty text, as after
    // Cancel, the preview therefore stays unmarked, while m_textCorner keeps the corner of the
    // last text that was stamped.
    const TextChoice choice = m_addText.ask();
    if (choice.text.isEmpty())
        return;
    // Without a bitmap the position is worked out for a crop of size 0 x 0 instead of reading
    // through a null pointer.
    const Bitmap *crop = m_ui.cropPreview->bitmap();
    m_textCorner = QPoint(textX(choice.start, crop ? crop->width() : 0), textY(choice.place, crop ? crop->height() : 0));
    // The crop holds the screen's device pixels: on a scaled screen the text is as many
    // device pixels high as it would be on the screen.
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The size goes from points to logical pixels and then to device pixels: 12 points at 96
    // pixels to the inch are 16 pixels, and 24 on a screen scaled by 1.5.
    const FontSpec font{"MS Sans Serif", qRound(pointsToPixels(choice.size, screenPixelsPerInch()) * scale), false,
                        false, choice.color};
    // The text is drawn straight onto the preview's canvas, so changed() has to follow it. The
    // unmarked slot is not touched and can serve the next use.
    stampText(m_ui.cropPreview->canvas(), m_textCorner, choice.text, makeFont(font), toQColor(choice.color));
    m_ui.cropPreview->changed();
}

void CropOptionsDialog::carryOutOption(const Graphic &crop, const QString &editorPath)
{
    // checkedId() is -1 when no button is checked, which matches no case and does nothing. The
    // constructor checks Cancel, so there is a choice from the start.
    switch (static_cast<CropOption>(m_options->checkedId())) {
    case CropOption::Jpeg: m_output.saveAsJpeg(crop); break;
    case CropOption::Bitmap: m_output.saveAsBitmap(crop); break;
    // The only option that uses editorPath; the others ignore it.
    case CropOption::Editor:
        m_output.openInEditor(crop, editorPath, QString::fromLatin1(CommandTexts::kCropNotFound));
        break;
    case CropOption::Cancel:
        m_platform.messages.confirmation(QString::fromLatin1(CommandTexts::kCropCancel));
        break;
    }
}
