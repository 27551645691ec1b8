// The add-text dialog: the line to stamp on a crop, where it starts, its size and colour.
#include "crop/AddTextDialog.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowTable.h"
#include "resources/CommandTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <optional>

namespace {

const char kCaption[] = "Glimmora - Add Some Text";
const QSize kOuterSize(459, 396);
const FontSpec kWindowFont{"MS Sans Serif", 16, false, false, clBlack};
const FontSpec kNoteFont{"Terminal", 12, false, false, clNavy};
const FontSpec kGroupFont{"MS Sans Serif", 11, false, false, clBlack};

const QRect kLabel1(16, 8, 409, 65);
const QRect kEdbox1(16, 94, 409, 28);
const int kMaxTextLength = 75;

const TableRow<AddTextDialog, QGroupBox> kGroups[] = {
    {&AddTextDialog::GroupBox1, "GroupBox1", {33, 135, 185, 90}, "Where should the text start?"},
    {&AddTextDialog::GroupBox2, "GroupBox2", {241, 136, 185, 89}, "Where should the text be at?"},
    {&AddTextDialog::GroupBox3, "GroupBox3", {33, 232, 185, 89}, "What sized text do you want?"},
    {&AddTextDialog::GroupBox4, "GroupBox4", {242, 232, 185, 89}, "What color text?"},
};

// A radio button's group and caption font: a height of 0 keeps the group box's font, no
// colour keeps its text colour.
struct RadioMore {
    QGroupBox *AddTextDialog::*group;
    int pixelHeight;
    std::optional<TColor> color;
};

const TableRow<AddTextDialog, QRadioButton, RadioMore> kRadios[] = {
    {&AddTextDialog::radleft, "radleft", {12, 21, 165, 17}, "Left side of the picture", {&AddTextDialog::GroupBox1, 0, {}}},
    {&AddTextDialog::rad25, "rad25", {12, 37, 165, 17}, "1/4 way across the pictrue", {&AddTextDialog::GroupBox1, 0, {}}},
    {&AddTextDialog::rad50, "rad50", {12, 53, 165, 17}, "1/2 way across the picture", {&AddTextDialog::GroupBox1, 0, {}}},
    {&AddTextDialog::rad75, "rad75", {12, 69, 165, 17}, "3/4 way across the picture", {&AddTextDialog::GroupBox1, 0, {}}},
    {&AddTextDialog::radtop, "radtop", {12, 20, 157, 17}, "Top of picture", {&AddTextDialog::GroupBox2, 0, {}}},
    {&AddTextDialog::radmid, "radmid", {12, 36, 165, 17}, "Middle of picture", {&AddTextDialog::GroupBox2, 0, {}}},
    {&AddTextDialog::radbot, "radbot", {12, 52, 165, 17}, "Bottom of picture", {&AddTextDialog::GroupBox2, 0, {}}},
    {&AddTextDialog::radsmall, "radsmall", {13, 20, 113, 17}, " Small", {&AddTextDialog::GroupBox3, 11, {}}},
    {&AddTextDialog::radmedium, "radmedium", {13, 40, 113, 17}, " Medium", {&AddTextDialog::GroupBox3, 13, {}}},
    {&AddTextDialog::radlarge, "radlarge", {13, 60, 113, 21}, "Large", {&AddTextDialog::GroupBox3, 16, {}}},
    {&AddTextDialog::radred, "radred", {11, 20, 46, 17}, "Red", {&AddTextDialog::GroupBox4, 0, clRed}},
    {&AddTextDialog::radblue, "radblue", {11, 36, 46, 17}, "Blue", {&AddTextDialog::GroupBox4, 0, clBlue}},
    {&AddTextDialog::radblack, "radblack", {11, 52, 54, 17}, "Black", {&AddTextDialog::GroupBox4, 0, {}}},
    {&AddTextDialog::radgreen, "radgreen", {91, 20, 54, 17}, "Green", {&AddTextDialog::GroupBox4, 0, clGreen}},
    {&AddTextDialog::radnavy, "radnavy", {91, 36, 46, 17}, "Navy", {&AddTextDialog::GroupBox4, 0, clNavy}},
    {&AddTextDialog::radaqua, "radaqua", {91, 52, 54, 17}, "Aqua", {&AddTextDialog::GroupBox4, 0, clAqua}},
};

const QRect kBitBtn1(128, 331, 81, 25);
const QRect kBitBtn2(224, 331, 81, 25);

} // namespace

AddTextDialog::AddTextDialog(Platform &platform, QWidget *parent) : TDialog(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("AddTextDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    placeWhenFirstShown(this, kOuterSize);
    FormCreate();
}

void AddTextDialog::buildControls()
{
    applyFont(this, kWindowFont);
    Label1 = addLabel(this, "Label1", kLabel1, CommandTexts::kAddTextNote, &kNoteFont);

    Edbox1 = new QLineEdit(this);
    Edbox1->setObjectName(QStringLiteral("Edbox1"));
    Edbox1->setGeometry(kEdbox1);
    Edbox1->setMaxLength(kMaxTextLength);

    buildTable(*this, kGroups, this, [](QGroupBox *group, const auto &) { applyFont(group, kGroupFont); });
    buildTable(*this, kRadios, [this](const auto &row) { return this->*row.more.group; },
               [](QRadioButton *radio, const auto &row) {
                   const RadioMore &more = row.more;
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
                           command(m_platform.messages, this, &AddTextDialog::BitBtn1Click));
    BitBtn1->setGeometry(kBitBtn1);
    BitBtn2 = addStdButton(StdKind::OK, "BitBtn2", QStringLiteral("OK"),
                           command(m_platform.messages, this, &AddTextDialog::BitBtn2Click));
    BitBtn2->setGeometry(kBitBtn2);
    Edbox1->setFocus();
}

QList<TableEntry> AddTextDialog::tableEntries() { return entriesOf(kGroups, kRadios); }

TextChoice AddTextDialog::Execute()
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
    choice.size = TextSize;
    choice.color = TextColor;
    return choice;
}

void AddTextDialog::showEvent(QShowEvent *event)
{
    // Whatever had the focus when the dialog last closed, typing goes into the text box.
    Edbox1->setFocus(Qt::OtherFocusReason);
    TDialog::showEvent(event);
}

void AddTextDialog::FormCreate()
{
    // Small, readable and always inside the crop: black at the top-left corner.
    Edbox1->clear();
    radleft->setChecked(true);
    radtop->setChecked(true);
    radmedium->setChecked(true);
    radblack->setChecked(true);
    BitBtn2Click();
}

void AddTextDialog::remember()
{
    m_confirmed.clear();
    for (QRadioButton *radio : findChildren<QRadioButton *>())
        if (radio->isChecked())
            m_confirmed << radio;
}

void AddTextDialog::BitBtn2Click()
{
    TextSize = radsmall->isChecked()    ? kSmallTextSize
               : radmedium->isChecked() ? kMediumTextSize
                                        : kLargeTextSize;
    TextColor = radred->isChecked()     ? clRed
                : radblue->isChecked()  ? clBlue
                : radblack->isChecked() ? clBlack
                : radgreen->isChecked() ? clGreen
                : radnavy->isChecked()  ? clNavy
                                        : clAqua;
    remember();
}

void AddTextDialog::BitBtn1Click()
{
    Edbox1->clear();
    for (QRadioButton *radio : std::as_const(m_confirmed))
        radio->setChecked(true);
}

void AddTextDialog::reject()
{
    // Esc and Cancel have run BitBtn1Click already and close through done().
    runCommand(m_platform.messages, [this] { BitBtn1Click(); });
    TDialog::reject();
}
