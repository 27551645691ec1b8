// The More Software window: a catalogue of the maker's other programs with blinking
// download buttons.
#include "info/MoreSoftwareWindow.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/WindowPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/ScrollingClient.h"
#include "widgets/WindowTable.h"
#include "info/ShellAddress.h"
#include "info/StringTable.h"
#include "resources/InfoTexts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>

namespace {

const char kCaption[] = "More Software";
constexpr QPoint kPlace{71, -9};
constexpr QSize kOuterSize{458, 462};
// Fixed in the layout, not taken from the controls.
constexpr QSize kScrollExtent{419, 1050};
constexpr TColor kDesignedColor = clGray;
constexpr TColor kColor = RGB(175, 175, 153);
constexpr int kBlinkInterval = 2500;
const FontSpec kWindowFont{"MS Sans Serif", 11, false, false, clMaroon};

constexpr QRect kIntroPlace{13, 12, 420, 77};
const FontSpec kIntroFont{"MS Sans Serif", 13, false, false, clNavy};
const FontSpec kTitleFont{"MS Sans Serif", 19, false, true, clNavy};
const FontSpec kMemoFont{"MS Sans Serif", 11, false, false, clNavy};
const FontSpec kButtonFont{"MS Sans Serif", 11, true, false, clMaroon};
constexpr QSize kButtonSize{119, 25};
const char kButtonCaption[] = "Download Here";

using Controls = MoreSoftwareWindow::Controls;

// Top to bottom, in the catalogue's order. An empty size: sized to its text.
const TableRow<Controls, QLabel> kTitles[] = {
    {nullptr, "homeBudgetTitle", {21, 100, 220, 32}, InfoTexts::kCatalogue[0].title},
    {nullptr, "labelPrinterTitle", {28, 260, 221, 24}, InfoTexts::kCatalogue[1].title},
    {nullptr, "recipeBoxTitle", {28, 418, 205, 25}, InfoTexts::kCatalogue[2].title},
    {nullptr, "photoAlbumTitle", {20, 595, 0, 0}, InfoTexts::kCatalogue[3].title},
    {nullptr, "typingTutorTitle", {20, 800, 0, 0}, InfoTexts::kCatalogue[4].title},
};

const TableRow<Controls, QPlainTextEdit> kDescriptions[] = {
    {nullptr, "homeBudgetText", {17, 136, 376, 110}, InfoTexts::kCatalogue[0].description},
    {nullptr, "labelPrinterText", {17, 294, 376, 102}, InfoTexts::kCatalogue[1].description},
    {nullptr, "recipeBoxText", {17, 453, 376, 126}, InfoTexts::kCatalogue[2].description},
    {nullptr, "photoAlbumText", {17, 653, 376, 126}, InfoTexts::kCatalogue[3].description},
    {nullptr, "typingTutorText", {17, 833, 376, 126}, InfoTexts::kCatalogue[4].description},
};

// A download button's glyph margin (-1: centred with the caption). The buttons are kept
// in downloadButtons in this order, which is also the order in which they blink.
struct ButtonMore {
    int glyphMargin;
};

const TableRow<Controls, GlyphButton, ButtonMore> kButtons[] = {
    {nullptr, "homeBudgetDownload", {{250, 102}, kButtonSize}, kButtonCaption, {3}},
    {nullptr, "labelPrinterDownload", {{250, 263}, kButtonSize}, kButtonCaption, {-1}},
    {nullptr, "recipeBoxDownload", {{250, 417}, kButtonSize}, kButtonCaption, {-1}},
    {nullptr, "photoAlbumDownload", {{250, 625}, kButtonSize}, kButtonCaption, {-1}},
    {nullptr, "typingTutorDownload", {{250, 802}, kButtonSize}, kButtonCaption, {-1}},
};
static_assert(std::size(kTitles) == MoreSoftwareWindow::kEntries);
static_assert(std::size(kDescriptions) == MoreSoftwareWindow::kEntries);
static_assert(std::size(kButtons) == MoreSoftwareWindow::kEntries);
static_assert(std::size(InfoTexts::kCatalogue) == MoreSoftwareWindow::kEntries);

constexpr QRect kOkPlace{344, 984, 75, 26};

} // namespace

MoreSoftwareWindow::MoreSoftwareWindow(Platform &platform, QWidget *owner) : ButtonDialog(owner), m_platform(platform)
{
    setObjectName(QStringLiteral("MoreSoftwareWindow"));
    setWindowTitle(QString::fromLatin1(kCaption));
    applyFont(this, kWindowFont);

    // The window's client area scrolls over a content area of fixed extent.
    const ScrollingClient client = addScrollingClient(this);
    m_scroller = client.scroller;
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content = client.content;
    m_content->setMinimumSize(kScrollExtent);
    m_content->setMaximumHeight(kScrollExtent.height());
    setColor(kDesignedColor);

    m_ui.introText = addLabel(m_content, "introText", kIntroPlace, InfoTexts::kCatalogueIntro, &kIntroFont);
    buildCatalogue();

    m_ui.okButton = addStdButton(StdKind::OK, "okButton");
    m_ui.okButton->setParent(m_content);
    m_ui.okButton->setGeometry(kOkPlace);
    m_ui.okButton->show(); // a change of parent hides it
    m_ui.okButton->setFocus();
    setCancelButton(m_ui.okButton); // Esc closes the window as OK does

    m_ui.blinkTimer = new QTimer(this);
    m_ui.blinkTimer->setObjectName(QStringLiteral("blinkTimer"));
    m_ui.blinkTimer->setInterval(kBlinkInterval);
    m_ui.blinkTimer->setTimerType(Qt::PreciseTimer);
    connectCommand(m_ui.blinkTimer, &QTimer::timeout, m_platform.messages, this, &MoreSoftwareWindow::blink);

    placeWhenFirstShown(this, kOuterSize, kPlace);
    startBlinking();
}

void MoreSoftwareWindow::buildCatalogue()
{
    buildTable(m_ui, kTitles, m_content, [](QLabel *title, const auto &row) {
        title->setWordWrap(false);
        applyFont(title, kTitleFont);
        if (row.place.isEmpty())
            title->adjustSize();
    });
    std::array<QWidget *, kEntries> descriptions{};
    std::size_t entry = 0;
    buildTable(m_ui, kDescriptions, m_content, [&descriptions, &entry](QPlainTextEdit *text, const auto &) {
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        applyFont(text, kMemoFont);
        descriptions[entry++] = text;
    });
    const QImage arrow = downloadArrow(devicePixelRatioF()); // at the screen's own pixels
    entry = 0;
    buildTable(m_ui, kButtons, m_content, [this, &arrow, &entry](GlyphButton *button, const auto &row) {
        button->setGlyph(arrow);
        button->setMargin(row.more.glyphMargin);
        // Only the OK button is the default one; Enter presses a download button that has
        // the focus, and OK where none has it.
        button->setAutoDefault(false);
        applyFont(button, kButtonFont);
        connect(button, &QPushButton::clicked, this, [this, entry] {
            runCommand(m_platform.messages, [this, entry] { download(entry); });
        });
        m_ui.downloadButtons[entry++] = button;
    });
    // Made title, description and button by table, but tabbed through entry by entry.
    QWidget *previous = nullptr;
    for (std::size_t i = 0; i < kEntries; ++i) {
        if (previous)
            setTabOrder(previous, descriptions[i]);
        setTabOrder(descriptions[i], m_ui.downloadButtons[i]);
        previous = m_ui.downloadButtons[i];
    }
}

void MoreSoftwareWindow::setColor(TColor color)
{
    m_color = color;
    applyBackground(this, color);
    applyBackground(m_scroller->viewport(), color);
    applyBackground(m_content, color);
}

void MoreSoftwareWindow::startBlinking()
{
    setColor(kColor);
    m_ui.blinkTimer->start();
}

void MoreSoftwareWindow::blink()
{
    for (QWidget *button : m_ui.downloadButtons)
        setFontColor(button, fontColor(button) == clMaroon ? clRed : clMaroon);
}

void MoreSoftwareWindow::download(std::size_t entry)
{
    m_platform.programs.openAddress(shellAddress(loadString(kDownloadFirst + static_cast<unsigned>(entry))));
}
