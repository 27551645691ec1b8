// The About window: the copyright line and the disclaimer.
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

constexpr QRect kFramePlace{8, 16, 489, 273};
constexpr QRect kCopyrightPlace{24, 24, 281, 33};
constexpr QRect kDisclaimerPlace{28, 80, 437, 153};
const char kDisclaimerCaption[] = "Disclaimer";

// Within the disclaimer's group.
const TableRow<AboutWindow::Controls, QLabel> kDisclaimer[] = {
    {nullptr, "disclaimerStart", {12, 16, 405, 49}, InfoTexts::kDisclaimer1},
    {nullptr, "disclaimerMiddle", {12, 64, 413, 57}, InfoTexts::kDisclaimer2},
    {nullptr, "disclaimerEnd", {12, 104, 405, 41}, InfoTexts::kDisclaimer3},
};

constexpr QRect kReturnPlace{412, 300, 75, 25};
const char kReturnCaption[] = "Return";

} // namespace

AboutWindow::AboutWindow(Platform &platform, QWidget *parent) : ButtonDialog(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // A dialog's frame with the close box only, which does what "Return" does.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(makeFont(kWindowFont));

    m_ui.frameGroup = new QGroupBox(this);
    m_ui.frameGroup->setObjectName(QStringLiteral("frameGroup"));
    m_ui.frameGroup->setGeometry(kFramePlace);
    QGroupBox *disclaimer =
        addGroup(m_ui.frameGroup, "disclaimerGroup", kDisclaimerPlace, kDisclaimerCaption, &kTerminalFont);
    // The copyright line carries the version the build names, as --version does.
    const QString copyright = QString::fromLatin1(InfoTexts::kCopyright).arg(QLatin1String(programVersion()));
    m_ui.copyrightText = addLabel(m_ui.frameGroup, "copyrightText", kCopyrightPlace, "", &kTerminalFont);
    m_ui.copyrightText->setText(copyright);
    buildTable(m_ui, kDisclaimer, disclaimer, [](QLabel *label, const auto &) { applyFont(label, kTerminalFont); });

    m_ui.returnButton = new QPushButton(QString::fromLatin1(kReturnCaption), this);
    m_ui.returnButton->setObjectName(QStringLiteral("returnButton"));
    m_ui.returnButton->setGeometry(kReturnPlace);
    connectCommand(m_ui.returnButton, &QPushButton::clicked, m_platform.messages, this, &AboutWindow::leave);
    m_ui.returnButton->setFocus();

    // Centred the first time only; afterwards it reopens where it last stood. Of a fixed
    // size, as a dialog is: nothing to maximise.
    setFixedSize(kClientSize);
    placeClientWhenFirstShown(this, kClientSize);
}

void AboutWindow::leave() { close(); }
