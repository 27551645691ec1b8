// The add-text dialog: the line to stamp on a crop, where it starts, its size and colour.
#include "crop/AddTextDialog.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowTable.h"
#include "resources/CommandTexts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <array>
#include <optional>

namespace {

// Builds a dialog from tables of group boxes and radio buttons, and returns the answers as a
// TextChoice. Each question has a QButtonGroup whose ids are the answers themselves, so reading a
// choice is a cast of checkedId(). confirm() stores the size, the colour and the set of checked
// buttons; cancel() empties the text and checks that set again. The constructor confirms the
// initial choices, so there is a stored state before the first ask().
const char kCaption[] = "Glimmora - Add Some Text";
const QSize kOuterSize(459, 396);
const FontSpec kWindowFont{"MS Sans Serif", 16, false, false, clBlack};
const FontSpec kNoteFont{"Terminal", 12, false, false, clNavy};
const FontSpec kGroupFont{"MS Sans Serif", 11, false, false, clBlack};

const QRect kNotePlace(16, 8, 409, 65);
const QRect kTextPlace(16, 94, 409, 28);
const int kMaxTextLength = 75;

using Controls = AddTextDialog::Controls;

// One group box per question, in this order.
const TableRow<Controls, QGroupBox> kGroups[] = {
    {nullptr, "startGroup", {33, 135, 185, 90}, "Where should the text start?"},
    {nullptr, "placeGroup", {241, 136, 185, 89}, "Where should the text be at?"},
    {nullptr, "sizeGroup", {33, 232, 185, 89}, "What sized text do you want?"},
    {nullptr, "colorGroup", {242, 232, 185, 89}, "What color text?"},
};
// Indexes both the group boxes and the button groups in buildControls(), so its order must be that
// of kGroups and of the answers array there; kQuestions is their number.
enum Question : std::size_t { kStart, kPlace, kSize, kColor, kQuestions };

// A radio button's question, the answer it stands for and its caption font: a height of 0
// keeps the group box's font, no colour keeps its text colour.
struct RadioMore {
    Question question;
    int answer;
    int pixelHeight;
    std::optional<TColor> color;
};

// These numbers serve as button ids and are cast back to their types later, so they must differ
// within a question. None may be -1: addButton() takes that as a request for an id of its own
// choosing, and checkedId() returns it when nothing is checked.
constexpr int answer(TextStart start) { return static_cast<int>(start); }
constexpr int answer(TextPlace place) { return static_cast<int>(place); }
constexpr int answer(TColor color) { return static_cast<int>(color); }

const TableRow<Controls, QRadioButton, RadioMore> kRadios[] = {
    {nullptr, "leftStart", {12, 21, 165, 17}, "Left side of the picture", {kStart, answer(TextStart::Left), 0, {}}},
    {nullptr, "quarterStart", {12, 37, 165, 17}, "1/4 way across the pictrue", {kStart, answer(TextStart::Quarter), 0, {}}},
    {nullptr, "halfStart", {12, 53, 165, 17}, "1/2 way across the picture", {kStart, answer(TextStart::Half), 0, {}}},
    {nullptr, "threeQuartersStart", {12, 69, 165, 17}, "3/4 way across the picture", {kStart, answer(TextStart::ThreeQuarters), 0, {}}},
    {nullptr, "topPlace", {12, 20, 157, 17}, "Top of picture", {kPlace, answer(TextPlace::Top), 0, {}}},
    {nullptr, "middlePlace", {12, 36, 165, 17}, "Middle of picture", {kPlace, answer(TextPlace::Middle), 0, {}}},
    {nullptr, "bottomPlace", {12, 52, 165, 17}, "Bottom of picture", {kPlace, answer(TextPlace::Bottom), 0, {}}},
    {nullptr, "smallSize", {13, 20, 113, 17}, " Small", {kSize, kSmallTextSize, 11, {}}},
    {nullptr, "mediumSize", {13, 40, 113, 17}, " Medium", {kSize, kMediumTextSize, 13, {}}},
    {nullptr, "largeSize", {13, 60, 113, 21}, "Large", {kSize, kLargeTextSize, 16, {}}},
    {nullptr, "redColor", {11, 20, 46, 17}, "Red", {kColor, answer(clRed), 0, clRed}},
    {nullptr, "blueColor", {11, 36, 46, 17}, "Blue", {kColor, answer(clBlue), 0, clBlue}},
    {nullptr, "blackColor", {11, 52, 54, 17}, "Black", {kColor, answer(clBlack), 0, {}}},
    {nullptr, "greenColor", {91, 20, 54, 17}, "Green", {kColor, answer(clGreen), 0, clGreen}},
    {nullptr, "navyColor", {91, 36, 46, 17}, "Navy", {kColor, answer(clNavy), 0, clNavy}},
    {nullptr, "aquaColor", {91, 52, 54, 17}, "Aqua", {kColor, answer(clAqua), 0, clAqua}},
};

const QRect kCancelPlace(128, 331, 81, 25);
const QRect kOkPlace(224, 331, 81, 25);

} // namespace

// The controls must exist before checkDesignedChoices(), which looks its buttons up by id and uses
// the result without a null check.
AddTextDialog::AddTextDialog(Platform &platform, QWidget *parent) : ButtonDialog(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("AddTextDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    placeWhenFirstShown(this, kOuterSize);
    checkDesignedChoices();
}

void AddTextDialog::buildControls()
{
    applyFont(this, kWindowFont);
    addLabel(this, "textNote", kNotePlace, CommandTexts::kAddTextNote, &kNoteFont);

    m_ui.textEdit = new QLineEdit(this);
    m_ui.textEdit->setObjectName(QStringLiteral("textEdit"));
    m_ui.textEdit->setGeometry(kTextPlace);
    m_ui.textEdit->setMaxLength(kMaxTextLength);

    std::array<QGroupBox *, kQuestions> groups{};
    std::size_t question = 0;
    buildTable(m_ui, kGroups, this, [&groups, &question](QGroupBox *group, const auto &) {
        applyFont(group, kGroupFont);
        // Filled in table order, which is what lets a radio button find its box by Question; a row
        // added to kGroups needs a new Question before kQuestions, or this writes past the array.
        groups[question++] = group;
    });
    m_start = new QButtonGroup(this);
    m_place = new QButtonGroup(this);
    m_size = new QButtonGroup(this);
    m_color = new QButtonGroup(this);
    const std::array<QButtonGroup *, kQuestions> answers{m_start, m_place, m_size, m_color};
    buildTable(m_ui, kRadios, [&groups](const auto &row) { return groups[row.more.question]; },
               [&answers](QRadioButton *radio, const auto &row) {
                   const RadioMore &more = row.more;
                   answers[more.question]->addButton(radio, more.answer);
                   // A font of its own replaces only what the row names: Large gets 16 pixels in
                   // the group's black, Red gets the group's 11 pixels in red. Black names neither
                   // and is left alone.
                   if (more.pixelHeight > 0 || more.color) {
                       FontSpec font = kGroupFont;
                       if (more.pixelHeight > 0)
                           font.pixelHeight = more.pixelHeight;
                       if (more.color)
                           font.color = *more.color;
                       applyFont(radio, font);
                   }
               });

    m_ui.cancelButton = addStdButton(StdKind::Cancel, "cancelButton", QStringLiteral("Cancel"),
                                     command(m_platform.messages, this, &AddTextDialog::cancel));
    m_ui.cancelButton->setGeometry(kCancelPlace);
    m_ui.okButton = addStdButton(StdKind::OK, "okButton", QStringLiteral("OK"),
                                 command(m_platform.messages, this, &AddTextDialog::confirm));
    m_ui.okButton->setGeometry(kOkPlace);
    m_ui.textEdit->setFocus();
}

// The result of exec() is not needed: cancelling empties the text, so a cancelled dialog gives an
// empty choice.text. The start and place are read from the buttons as they stand, the size and
// colour from what confirm() last stored. Nothing here resets the controls beforehand, so a text
// accepted earlier is still in the box when the dialog is asked again.
TextChoice AddTextDialog::ask()
{
    exec();
    TextChoice choice;
    choice.text = m_ui.textEdit->text();
    choice.start = static_cast<TextStart>(m_start->checkedId());
    choice.place = static_cast<TextPlace>(m_place->checkedId());
    choice.size = m_textSize;
    choice.color = m_textColor;
    return choice;
}

void AddTextDialog::showEvent(QShowEvent *event)
{
    // Whatever had the focus when the dialog last closed, typing goes into the text box.
    m_ui.textEdit->setFocus(Qt::OtherFocusReason);
    ButtonDialog::showEvent(event);
}

// Ends with confirm() so that the members ask() reads hold the medium size and black from the
// start, and so that cancelling the very first showing has buttons to go back to.
void AddTextDialog::checkDesignedChoices()
{
    m_ui.textEdit->clear();
    m_start->button(answer(TextStart::Left))->setChecked(true);
    m_place->button(answer(TextPlace::Top))->setChecked(true);
    m_size->button(kMediumTextSize)->setChecked(true);
    m_color->button(answer(clBlack))->setChecked(true);
    confirm();
}

// A button group lets one button be checked at a time, so this collects one per question, four in
// all. The pointers belong to the dialog's child widgets and are only borrowed here.
void AddTextDialog::remember()
{
    m_confirmed.clear();
    for (QRadioButton *radio : findChildren<QRadioButton *>())
        if (radio->isChecked())
            m_confirmed << radio;
}

// Leaves the text alone: ask() takes it from the box. The buttons are remembered in the same step
// as the size and colour, so that a later cancel() shows what those members hold.
void AddTextDialog::confirm()
{
    m_textSize = m_size->checkedId();
    m_textColor = static_cast<TColor>(m_color->checkedId());
    remember();
}

// Checking a button unchecks the others in its group, so the remembered ones are enough: with Red
// confirmed and Navy clicked since, Red is checked again and Navy cleared. The text is emptied,
// not put back to an earlier one. A second run changes nothing more, so reject() may repeat it.
void AddTextDialog::cancel()
{
    m_ui.textEdit->clear();
    for (QRadioButton *radio : std::as_const(m_confirmed))
        radio->setChecked(true);
}

void AddTextDialog::reject()
{
    // Esc and Cancel have run cancel() already and close through done().
    runCommand(m_platform.messages, [this] { cancel(); });
    ButtonDialog::reject();
}
