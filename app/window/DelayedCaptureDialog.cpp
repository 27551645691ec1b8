// The dialog that explains the delayed capture and lets the user start it.
#include "app/window/DelayedCaptureDialog.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowTable.h"
#include "resources/MenusTexts.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// Laid out at this resolution; a larger system font scales the whole dialog. Where the
// toolkit scales by a device pixel ratio instead, the logical resolution stays at this.
constexpr int kDesignedPixelsPerInch = 96;

const FontSpec kWindowFont{"MS Sans Serif", 11, false, false, clBlack};
const FontSpec kLabelFont{"MS Sans Serif", 13, true, false, clNavy};
constexpr QSize kOuterSize{500, 387};

// Top to bottom, as the explanation reads; at the designed resolution.
const TableRow<DelayedCaptureDialog::Controls, QLabel> kLabels[] = {
    {nullptr, "purposeText", {13, 8, 460, 65}, MenusTexts::kPurpose},
    {nullptr, "purposeTextEnd", {13, 73, 468, 40}, MenusTexts::kPurposeEnd},
    {nullptr, "quickerWayText", {13, 111, 452, 74}, MenusTexts::kQuickerWay},
    {nullptr, "howItWorksText", {13, 188, 460, 65}, MenusTexts::kHowItWorks},
    {nullptr, "howItWorksTextEnd", {12, 252, 465, 57}, MenusTexts::kHowItWorksEnd},
};

constexpr QRect kStartPlace{281, 320, 75, 25};
constexpr QRect kCancelPlace{153, 320, 75, 25};

int scaled(int value, int ppi)
{
    return (value * ppi + kDesignedPixelsPerInch / 2) / kDesignedPixelsPerInch;
}

QRect scaled(const QRect &r, int ppi)
{
    return {scaled(r.x(), ppi), scaled(r.y(), ppi), scaled(r.width(), ppi), scaled(r.height(), ppi)};
}

FontSpec scaled(FontSpec font, int ppi)
{
    font.pixelHeight = scaled(font.pixelHeight, ppi);
    return font;
}

// A window with a menu pulled down from its menu bar.
QIcon menusIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(1, 3, 29, 25);
    p.fillRect(2, 4, 28, 5, toQColor(clNavy));
    p.drawLine(2, 13, 29, 13);
    p.setBrush(toQColor(clSilver));
    p.drawRect(6, 13, 14, 14);
    p.setPen(toQColor(clBlack));
    for (int y = 17; y <= 24; y += 3)
        p.drawLine(9, y, 17, y);
    p.fillRect(7, 19, 13, 2, toQColor(clBlue));
    p.end();
    return QIcon(pm);
}

} // namespace

DelayedCaptureDialog::DelayedCaptureDialog(Platform &platform, QWidget *owner) : ButtonDialog(owner), m_platform(platform)
{
    setObjectName(QStringLiteral("DelayedCaptureDialog"));
    setWindowTitle(QStringLiteral("Capture Pull Down Menus"));
    setSizeGripEnabled(false);
    setWindowIcon(menusIcon());
    // A dialog's frame: the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    const int ppi = std::max(kDesignedPixelsPerInch, screenPixelsPerInch());
    // The window-text colour of the system, so only the face and size are set.
    setFont(makeFont(scaled(kWindowFont, ppi)));

    const FontSpec labelFont = scaled(kLabelFont, ppi);
    buildTable(m_ui, kLabels, this, [ppi, &labelFont](QLabel *label, const auto &row) {
        label->setGeometry(scaled(row.place, ppi));
        applyFont(label, labelFont);
    });

    // Start comes first in the tab order, so it has the focus when the dialog opens.
    m_ui.startButton = addStdButton(StdKind::Yes, "startButton", QStringLiteral("Start"),
                                    command(m_platform.messages, this, &DelayedCaptureDialog::start));
    m_ui.startButton->setGeometry(scaled(kStartPlace, ppi));
    m_ui.cancelButton = addStdButton(StdKind::Cancel, "cancelButton", {},
                                     command(m_platform.messages, this, &DelayedCaptureDialog::cancel));
    m_ui.cancelButton->setGeometry(scaled(kCancelPlace, ppi));
    setTabOrder(m_ui.startButton, m_ui.cancelButton);
    m_ui.startButton->setFocus();

    // A new dialog every time, so centred at every use. Of a fixed size, as a dialog is:
    // nothing to maximise.
    const QSize outer(scaled(kOuterSize.width(), ppi), scaled(kOuterSize.height(), ppi));
    setFixedSize(outer);
    placeWhenFirstShown(this, outer);
}

void DelayedCaptureDialog::start()
{
    m_startChosen = true;
    close();
}

void DelayedCaptureDialog::cancel() { close(); }

