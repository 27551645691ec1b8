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

// Top to bottom; this is also the order in which the buttons blink. An empty size: sized
// to its text.
const TableRow<MoreSoftwareWindow, QLabel> kTitles[] = {
    {&MoreSoftwareWindow::Label3, "Label3", {21, 100, 220, 32}, InfoTexts::kCatalogue[0].title},
    {&MoreSoftwareWindow::Label4, "Label4", {28, 260, 221, 24}, InfoTexts::kCatalogue[1].title},
    {&MoreSoftwareWindow::Label5, "Label5", {28, 418, 205, 25}, InfoTexts::kCatalogue[2].title},
    {&MoreSoftwareWindow::Label7, "Label7", {20, 595, 0, 0}, InfoTexts::kCatalogue[3].title},
    {&MoreSoftwareWindow::Label6, "Label6", {20, 800, 0, 0}, InfoTexts::kCatalogue[4].title},
};

const TableRow<MoreSoftwareWindow, QPlainTextEdit> kMemos[] = {
    {&MoreSoftwareWindow::Memo2, "Memo2", {17, 136, 376, 110}, InfoTexts::kCatalogue[0].description},
    {&MoreSoftwareWindow::Memo3, "Memo3", {17, 294, 376, 102}, InfoTexts::kCatalogue[1].description},
    {&MoreSoftwareWindow::Memo4, "Memo4", {17, 453, 376, 126}, InfoTexts::kCatalogue[2].description},
    {&MoreSoftwareWindow::Memo6, "Memo6", {17, 653, 376, 126}, InfoTexts::kCatalogue[3].description},
    {&MoreSoftwareWindow::Memo5, "Memo5", {17, 833, 376, 126}, InfoTexts::kCatalogue[4].description},
};

// A download button's glyph margin (-1: centred with the caption) and handler.
struct ButtonMore {
    int glyphMargin;
    void (MoreSoftwareWindow::*handler)();
};

const TableRow<MoreSoftwareWindow, GlyphButton, ButtonMore> kButtons[] = {
    {&MoreSoftwareWindow::cmddown2, "cmddown2", {{250, 102}, kButtonSize}, kButtonCaption, {3, &MoreSoftwareWindow::cmddown2Click}},
    {&MoreSoftwareWindow::cmddown3, "cmddown3", {{250, 263}, kButtonSize}, kButtonCaption, {-1, &MoreSoftwareWindow::cmddown3Click}},
    {&MoreSoftwareWindow::cmddown4, "cmddown4", {{250, 417}, kButtonSize}, kButtonCaption, {-1, &MoreSoftwareWindow::cmddown4Click}},
    {&MoreSoftwareWindow::Cmdsd, "Cmdsd", {{250, 625}, kButtonSize}, kButtonCaption, {-1, &MoreSoftwareWindow::CmdsdClick}},
    {&MoreSoftwareWindow::Cmdbp, "Cmdbp", {{250, 802}, kButtonSize}, kButtonCaption, {-1, &MoreSoftwareWindow::CmdbpClick}},
};
static_assert(std::size(kTitles) == std::size(InfoTexts::kCatalogue));
static_assert(std::size(kMemos) == std::size(InfoTexts::kCatalogue));
static_assert(std::size(kButtons) == std::size(InfoTexts::kCatalogue));

constexpr QRect kOkPlace{344, 984, 75, 26};

} // namespace

MoreSoftwareWindow::MoreSoftwareWindow(Platform &platform, QWidget *owner) : TDialog(owner), m_platform(platform)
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

    Label1 = addLabel(m_content, "Label1", kIntroPlace, InfoTexts::kCatalogueIntro, &kIntroFont);
    buildCatalogue();

    BitBtn1 = addStdButton(StdKind::OK, "BitBtn1");
    BitBtn1->setParent(m_content);
    BitBtn1->setGeometry(kOkPlace);
    BitBtn1->show(); // a change of parent hides it
    BitBtn1->setFocus();
    setCancelButton(BitBtn1); // Esc closes the window as OK does

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kBlinkInterval);
    Timer1->setTimerType(Qt::PreciseTimer);
    connectCommand(Timer1, &QTimer::timeout, m_platform.messages, this, &MoreSoftwareWindow::Timer1Timer);

    placeWhenFirstShown(this, kOuterSize, kPlace);
    FormCreate();
}

void MoreSoftwareWindow::buildCatalogue()
{
    // Made title, memo and button by table, but tabbed through entry by entry.
    buildTable(*this, kTitles, m_content, [](QLabel *title, const auto &row) {
        title->setWordWrap(false);
        applyFont(title, kTitleFont);
        if (row.place.isEmpty())
            title->adjustSize();
    });
    buildTable(*this, kMemos, m_content, [](QPlainTextEdit *memo, const auto &) {
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        applyFont(memo, kMemoFont);
    });
    const QImage arrow = downloadArrow();
    buildTable(*this, kButtons, m_content, [this, &arrow](GlyphButton *button, const auto &row) {
        button->setGlyph(arrow);
        button->setMargin(row.more.glyphMargin);
        // Only the OK button is the default one; Enter presses a download button that has
        // the focus, and OK where none has it.
        button->setAutoDefault(false);
        applyFont(button, kButtonFont);
        connectCommand(button, &QPushButton::clicked, m_platform.messages, this, row.more.handler);
    });
    QWidget *previous = nullptr;
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        QWidget *memo = this->*kMemos[i].member;
        if (previous)
            setTabOrder(previous, memo);
        setTabOrder(memo, this->*kButtons[i].member);
        previous = this->*kButtons[i].member;
    }
}

QList<TableEntry> MoreSoftwareWindow::tableEntries() { return entriesOf(kTitles, kMemos, kButtons); }

void MoreSoftwareWindow::setColor(TColor color)
{
    m_color = color;
    applyBackground(this, color);
    applyBackground(m_scroller->viewport(), color);
    applyBackground(m_content, color);
}

void MoreSoftwareWindow::FormCreate()
{
    setColor(kColor);
    Timer1->start();
}

void MoreSoftwareWindow::Timer1Timer()
{
    for (const auto &row : kButtons) {
        QWidget *button = this->*row.member;
        setFontColor(button, fontColor(button) == clMaroon ? clRed : clMaroon);
    }
}

void MoreSoftwareWindow::openDownload(unsigned id)
{
    m_platform.programs.openAddress(shellAddress(loadString(id)));
}

void MoreSoftwareWindow::cmddown2Click() { openDownload(kDownloadFirst + 0); }
void MoreSoftwareWindow::cmddown3Click() { openDownload(kDownloadFirst + 1); }
void MoreSoftwareWindow::cmddown4Click() { openDownload(kDownloadFirst + 2); }
void MoreSoftwareWindow::CmdsdClick() { openDownload(kDownloadFirst + 3); }
void MoreSoftwareWindow::CmdbpClick() { openDownload(kDownloadFirst + 4); }
