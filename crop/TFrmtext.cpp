// The add-text dialog: the line to stamp on a crop, where it starts, its size and colour.
#include "crop/TFrmtext.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/WindowTable.h"
#include "resources/CommandTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>

namespace {

const char kCaption[] = "Glimmora - Add Some Text";
const QSize kOuterSize(459, 396);
const FontSpec kWindowFont{"MS Sans Serif", 16, false, false, clBlack};
const FontSpec kNoteFont{"Terminal", 12, false, false, clNavy};
// Base font for the group boxes and for radio buttons with their own height or colour:
// buildControls copies it and changes only what the row names.
const FontSpec kGroupFont{"MS Sans Serif", 11, false, false, clBlack};

const QRect kLabel1(16, 8, 409, 65);
const QRect kEdbox1(16, 94, 409, 28);
// The line edit enforces this limit itself, so typed or pasted text is cut at 75 characters and
// Execute needs no length check.
const int kMaxTextLength = 75;

// These rectangles are in the dialog's coordinates, while those in kRadios are relative to the
// group box that holds the button.
const TableRow<TFrmtext, QGroupBox> kGroups[] = {
    {&TFrmtext::GroupBox1, "GroupBox1", {33, 135, 185, 90}, "Where should the text start?"},
    {&TFrmtext::GroupBox2, "GroupBox2", {241, 136, 185, 89}, "Where should the text be at?"},
    {&TFrmtext::GroupBox3, "GroupBox3", {33, 232, 185, 89}, "What sized text do you want?"},
    {&TFrmtext::GroupBox4, "GroupBox4", {242, 232, 185, 89}, "What color text?"},
};

// A radio button's group and caption font: a height of 0 keeps the group box's font, no
// colour keeps its text colour.
struct RadioMore {
    // A member pointer rather than a widget, because the group boxes do not exist until
    // buildControls has run through kGroups.
    QGroupBox *TFrmtext::*group;
    int pixelHeight;
    std::optional<TColor> color;
};

// Buttons that share a group box exclude one another, since Qt makes radio buttons with the same
// parent auto-exclusive. A row placed under the wrong group would therefore join the wrong choice.
const TableRow<TFrmtext, QRadioButton, RadioMore> kRadios[] = {
    {&TFrmtext::radleft, "radleft", {12, 21, 165, 17}, "Left side of the picture", {&TFrmtext::GroupBox1, 0, {}}},
    {&TFrmtext::rad25, "rad25", {12, 37, 165, 17}, "1/4 way across the pictrue", {&TFrmtext::GroupBox1, 0, {}}},
    {&TFrmtext::rad50, "rad50", {12, 53, 165, 17}, "1/2 way across the picture", {&TFrmtext::GroupBox1, 0, {}}},
    {&TFrmtext::rad75, "rad75", {12, 69, 165, 17}, "3/4 way across the picture", {&TFrmtext::GroupBox1, 0, {}}},
    {&TFrmtext::radtop, "radtop", {12, 20, 157, 17}, "Top of picture", {&TFrmtext::GroupBox2, 0, {}}},
    {&TFrmtext::radmid, "radmid", {12, 36, 165, 17}, "Middle of picture", {&TFrmtext::GroupBox2, 0, {}}},
    {&TFrmtext::radbot, "radbot", {12, 52, 165, 17}, "Bottom of picture", {&TFrmtext::GroupBox2, 0, {}}},
    {&TFrmtext::radsmall, "radsmall", {13, 20, 113, 17}, " Small", {&TFrmtext::GroupBox3, 11, {}}},
    {&TFrmtext::radmedium, "radmedium", {13, 40, 113, 17}, " Medium", {&TFrmtext::GroupBox3, 13, {}}},
    {&TFrmtext::radlarge, "radlarge", {13, 60, 113, 21}, "Large", {&TFrmtext::GroupBox3, 16, {}}},
    {&TFrmtext::radred, "radred", {11, 20, 46, 17}, "Red", {&TFrmtext::GroupBox4, 0, clRed}},
    {&TFrmtext::radblue, "radblue", {11, 36, 46, 17}, "Blue", {&TFrmtext::GroupBox4, 0, clBlue}},
    {&TFrmtext::radblack, "radblack", {11, 52, 54, 17}, "Black", {&TFrmtext::GroupBox4, 0, {}}},
    {&TFrmtext::radgreen, "radgreen", {91, 20, 54, 17}, "Green", {&TFrmtext::GroupBox4, 0, clGreen}},
    {&TFrmtext::radnavy, "radnavy", {91, 36, 46, 17}, "Navy", {&TFrmtext::GroupBox4, 0, clNavy}},
    {&TFrmtext::radaqua, "radaqua", {91, 52, 54, 17}, "Aqua", {&TFrmtext::GroupBox4, 0, clAqua}},
};

// Dialog coordinates: the lower groups end at y 321 (232 + 89), so buttons at 331 stay 10 pixels
// clear of them.
const QRect kBitBtn1(128, 331, 81, 25);
const QRect kBitBtn2(224, 331, 81, 25);

} // namespace

// The controls must exist before FormCreate, which dereferences them to set the defaults.
TFrmtext::TFrmtext(Platform &platform, QWidget *parent) : TDialog(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("Frmtext"));
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    placeWhenFirstShown(this, kOuterSize);
    FormCreate();
}

void TFrmtext::buildControls()
{
    applyFont(this, kWindowFont);
    Label1 = addLabel(this, "Label1", kLabel1, CommandTexts::kAddTextNote, &kNoteFont);

    Edbox1 = new QLineEdit(this);
    Edbox1->setObjectName(QStringLiteral("Edbox1"));
    Edbox1->setGeometry(kEdbox1);
    Edbox1->setMaxLength(kMaxTextLength);

    // Groups come before radio buttons: the parent lookup for kRadios reads the GroupBox members,
    // which are null until this call has filled them.
    buildTable(*this, kGroups, this, [](QGroupBox *group, const auto &) { applyFont(group, kGroupFont); });
    buildTable(*this, kRadios, [this](const auto &row) { return this->*row.more.group; },
               [](QRadioButton *radio, const auto &row) {
                   const RadioMore &more = row.more;
                   // radleft (0, no colour) is left alone and keeps its group's font; radmedium
                   // gets kGroupFont at height 13, still black; radred keeps height 11 and turns
                   // red.
                   if (more.pixelHeight > 0 || more.color) {
                       FontSpec font = kGroupFont;
                       if (more.pixelHeight > 0)
                           font.pixelHeight = more.pixelHeight;
                       if (more.color)
                           font.color = *more.color;
                       applyFont(radio, font);
                   }
               });

    BitBtn1 = addStdButton(StdKind::Cancel, "BitBtn1", QStringLiteral("Cancel"),
                           command(m_platform.messages, this, &TFrmtext::BitBtn1Click));
    BitBtn1->setGeometry(kBitBtn1);
    BitBtn2 = addStdButton(StdKind::OK, "BitBtn2", QStringLiteral("OK"),
                           command(m_platform.messages, this, &TFrmtext::BitBtn2Click));
    BitBtn2->setGeometry(kBitBtn2);
    Edbox1->setFocus();
}

QList<TableEntry> TFrmtext::tableEntries()
{
    QList<TableEntry> entries;
    appendEntries(entries, kGroups);
    appendEntries(entries, kRadios);
    return entries;
}

// The result of exec() is not used: a cancelled dialog shows up as empty text, because
// BitBtn1Click clears the line. OK on an empty line gives the same result. Start and place are
// read from the buttons, which Cancel has put back by then.
TextChoice TFrmtext::Execute()
{
    exec();
    TextChoice choice;
    choice.text = Edbox1->text();
    choice.start = radleft->isChecked() ? TextStart::Left
                   : rad25->isChecked() ? TextStart::Quarter
                   : rad50->isChecked() ? TextStart::Half
                                        : TextStart::ThreeQuarters;
    choice.place = radtop->isChecked()   ? TextPlace::Top
                   : radmid->isChecked() ? TextPlace::Middle
                                         : TextPlace::Bottom;
    // Size and colour come from the globals written at the last OK, not from the buttons.
    choice.size = TextSize;
    choice.color = TextColor;
    return choice;
}

void TFrmtext::FormCreate()
{
    // Small, readable and always inside the crop: black at the top-left corner.
    Edbox1->clear();
    radleft->setChecked(true);
    radtop->setChecked(true);
    radmedium->setChecked(true);
    radblack->setChecked(true);
    // Confirms the defaults as OK would, so TextSize is 10 and TextColor clBlack from construction
    // on, and a Cancel at the first use has four buttons to go back to.
    BitBtn2Click();
}

void TFrmtext::remember()
{
    // Without this, buttons from earlier confirmations would stay in the list and Cancel would
    // check them again. The list only points at the buttons; their group boxes own them.
    m_confirmed.clear();
    // The search is recursive, which it has to be: the radio buttons are children of the group
    // boxes, not of the dialog.
    for (QRadioButton *radio : findChildren<QRadioButton *>())
        if (radio->isChecked())
            m_confirmed << radio;
}

void TFrmtext::BitBtn2Click()
{
    TextSize = radsmall->isChecked()    ? kSmallTextSize
               : radmedium->isChecked() ? kMediumTextSize
                                        : kLargeTextSize;
    // The last branch stands for radaqua, so a new colour needs its own test ahead of it.
    TextColor = radred->isChecked()     ? clRed
                : radblue->isChecked()  ? clBlue
                : radblack->isChecked() ? clBlack
                : radgreen->isChecked() ? clGreen
                : radnavy->isChecked()  ? clNavy
                                        : clAqua;
    remember();
}

void TFrmtext::BitBtn1Click()
{
    // TextSize and TextColor need no reset here, as only OK changes them and they still match the
    // buttons restored below.
    Edbox1->clear();
    // Checking one button per group is enough, since each unchecks its siblings.
    for (QRadioButton *radio : std::as_const(m_confirmed))
        radio->setChecked(true);
}

void TFrmtext::reject()
{
    // Esc and Cancel have run BitBtn1Click already and close through done().
    runCommand(m_platform.messages, [this] { BitBtn1Click(); });
    TDialog::reject();
}
