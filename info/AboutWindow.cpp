// The About window: the copyright line and the disclaimer, on a window without a frame.
#include "info/AboutWindow.h"

#include "core/Version.h"
#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowTable.h"
#include "resources/InfoTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const char kCaption[] = "Glimmora ";
constexpr QSize kClientSize{514, 336};
const FontSpec kWindowFont{"MS Sans Serif", 11, false, false, clBlack};
const FontSpec kTerminalFont{"Terminal", 12, false, false, clBlack};

// The group box a label lies in.
struct LabelMore {
    QGroupBox *AboutWindow::*parent;
};

constexpr QRect kGroupBox1Place{8, 16, 489, 273};
constexpr QRect kGroupBox2Place{28, 80, 437, 153};
const char kGroupBox2Caption[] = "Disclaimer";

const TableRow<AboutWindow, QLabel, LabelMore> kLabels[] = {
    {&AboutWindow::Label1, "Label1", {24, 24, 281, 33}, InfoTexts::kCopyright, {&AboutWindow::GroupBox1}},
    {&AboutWindow::Label2, "Label2", {12, 16, 405, 49}, InfoTexts::kDisclaimer1, {&AboutWindow::GroupBox2}},
    {&AboutWindow::Label3, "Label3", {12, 64, 413, 57}, InfoTexts::kDisclaimer2, {&AboutWindow::GroupBox2}},
    {&AboutWindow::Label4, "Label4", {12, 104, 405, 41}, InfoTexts::kDisclaimer3, {&AboutWindow::GroupBox2}},
};

constexpr QRect kReturnPlace{412, 300, 75, 25};
const char kReturnCaption[] = "Return";

} // namespace

AboutWindow::AboutWindow(Platform &platform, QWidget *parent) : TDialog(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // No border and no title bar, so no close box either: "Return" is the way out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(makeFont(kWindowFont));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(kGroupBox1Place);
    GroupBox2 = addGroup(GroupBox1, "GroupBox2", kGroupBox2Place, kGroupBox2Caption, &kTerminalFont);

    buildTable(*this, kLabels, [this](const auto &row) { return this->*row.more.parent; },
               [](QLabel *label, const auto &) { applyFont(label, kTerminalFont); });
    // The copyright line carries the version the build names, as --version does.
    Label1->setText(QString::fromLatin1(InfoTexts::kCopyright).arg(QLatin1String(programVersion())));

    Button1 = new QPushButton(QString::fromLatin1(kReturnCaption), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(kReturnPlace);
    connectCommand(Button1, &QPushButton::clicked, m_platform.messages, this, &AboutWindow::Button1Click);
    Button1->setFocus();

    // Centred the first time only; afterwards it reopens where it last stood.
    placeWhenFirstShown(this, kClientSize);
}

QList<TableEntry> AboutWindow::tableEntries() { return entriesOf(kLabels); }

void AboutWindow::Button1Click() { close(); }
