// The About window: the copyright line and the disclaimer, on a window without a frame.
#include "info/Tfrmdisc.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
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
    QGroupBox *Tfrmdisc::*parent;
};

constexpr QRect kGroupBox1Place{8, 16, 489, 273};
constexpr QRect kGroupBox2Place{28, 80, 437, 153};
const char kGroupBox2Caption[] = "Disclaimer";

const TableRow<Tfrmdisc, QLabel, LabelMore> kLabels[] = {
    {&Tfrmdisc::Label1, "Label1", {24, 24, 281, 33}, InfoTexts::kCopyright, {&Tfrmdisc::GroupBox1}},
    {&Tfrmdisc::Label2, "Label2", {12, 16, 405, 49}, InfoTexts::kDisclaimer1, {&Tfrmdisc::GroupBox2}},
    {&Tfrmdisc::Label3, "Label3", {12, 64, 413, 57}, InfoTexts::kDisclaimer2, {&Tfrmdisc::GroupBox2}},
    {&Tfrmdisc::Label4, "Label4", {12, 104, 405, 41}, InfoTexts::kDisclaimer3, {&Tfrmdisc::GroupBox2}},
};

constexpr QRect kReturnPlace{412, 300, 75, 25};
const char kReturnCaption[] = "Return";

} // namespace

Tfrmdisc::Tfrmdisc(Platform &platform, QWidget *parent) : TDialog(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("frmdisc"));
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

    Button1 = new QPushButton(QString::fromLatin1(kReturnCaption), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(kReturnPlace);
    connectCommand(Button1, &QPushButton::clicked, m_platform.messages, this, &Tfrmdisc::Button1Click);
    Button1->setFocus();

    // Centred the first time only; afterwards it reopens where it last stood.
    placeWhenFirstShown(this, kClientSize);
}

QList<TableEntry> Tfrmdisc::tableEntries()
{
    QList<TableEntry> entries;
    appendEntries(entries, kLabels);
    return entries;
}

void Tfrmdisc::Button1Click() { close(); }
