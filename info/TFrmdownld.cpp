// The More Software window: a catalogue of the maker's other programs with blinking
// download buttons.
#include "info/TFrmdownld.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/GlyphButton.h"
#include "info/ShellAddress.h"
#include "info/StringTable.h"
#include "resources/InfoTexts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a scrolling window from two parallel tables: kEntries gives each entry's places, names
// and handler, InfoTexts::kCatalogue its texts. The constructor makes the scroller and content
// first, then one title, memo and button per row, then OK and the timer, and ends in FormCreate,
// which sets the final colour and starts the timer. From then on Timer1Timer flips the button
// colours at each tick. A click goes through the row's handler to openDownload, which looks up the
// address by number and hands it to the platform.
const char kCaption[] = "More Software";
constexpr QPoint kPlace{71, -9};
constexpr QSize kOuterSize{458, 462};
// Fixed in the layout, not taken from the controls.
constexpr QSize kScrollExtent{419, 1050};
// In force only while the constructor runs: FormCreate replaces it with kColor before the window
// can be shown.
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

// One catalogue entry. The pointers to members let a single loop fill the named fields and let
// Timer1Timer find the buttons again. The numbers in the names do not follow the rows: the fourth
// row holds Label7 and Memo6, the fifth Label6 and Memo5.
struct EntryRow {
    QLabel *TFrmdownld::*title;
    const char *titleName;
    QRect titlePlace; // an empty size: sized to its text
    QPlainTextEdit *TFrmdownld::*memo;
    const char *memoName;
    QRect memoPlace;
    GlyphButton *TFrmdownld::*button;
    const char *buttonName;
    QPoint buttonPlace;
    int glyphMargin; // -1: centred with the caption
    void (TFrmdownld::*handler)();
};

// Top to bottom; this is also the order in which the buttons blink.
const EntryRow kEntries[] = {
    {&TFrmdownld::Label3, "Label3", {21, 100, 220, 32}, &TFrmdownld::Memo2, "Memo2", {17, 136, 376, 110},
     &TFrmdownld::cmddown2, "cmddown2", {250, 102}, 3, &TFrmdownld::cmddown2Click},
    {&TFrmdownld::Label4, "Label4", {28, 260, 221, 24}, &TFrmdownld::Memo3, "Memo3", {17, 294, 376, 102},
     &TFrmdownld::cmddown3, "cmddown3", {250, 263}, -1, &TFrmdownld::cmddown3Click},
    {&TFrmdownld::Label5, "Label5", {28, 418, 205, 25}, &TFrmdownld::Memo4, "Memo4", {17, 453, 376, 126},
     &TFrmdownld::cmddown4, "cmddown4", {250, 417}, -1, &TFrmdownld::cmddown4Click},
    {&TFrmdownld::Label7, "Label7", {20, 595, 0, 0}, &TFrmdownld::Memo6, "Memo6", {17, 653, 376, 126},
     &TFrmdownld::Cmdsd, "Cmdsd", {250, 625}, -1, &TFrmdownld::CmdsdClick},
    {&TFrmdownld::Label6, "Label6", {20, 800, 0, 0}, &TFrmdownld::Memo5, "Memo5", {17, 833, 376, 126},
     &TFrmdownld::Cmdbp, "Cmdbp", {250, 802}, -1, &TFrmdownld::CmdbpClick},
};
// The constructor uses one index for both tables, so a row added to one alone would read past the
// other or leave a text unshown.
static_assert(std::size(kEntries) == std::size(InfoTexts::kCatalogue));

// In content coordinates: the last memo ends at 833 + 126 = 959, and the button's lower edge, 984
// + 26 = 1010, stays within the extent of 1050.
constexpr QRect kOkPlace{344, 984, 75, 26};

} // namespace

// Reads the ButtonText role alone, so it gives back what setFontColor stored. Timer1Timer relies
// on this pair agreeing.
TColor fontColor(const QWidget *widget)
{
    const QColor c = widget->palette().color(QPalette::ButtonText);
    return RGB(c.red(), c.green(), c.blue());
}

// Sets the text roles of labels, buttons and edit boxes alike, so one call serves each kind of
// widget; the other roles are kept.
void setFontColor(QWidget *widget, TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, toQColor(color));
    pal.setColor(QPalette::ButtonText, toQColor(color));
    pal.setColor(QPalette::Text, toQColor(color));
    widget->setPalette(pal);
}

TFrmdownld::TFrmdownld(Platform &platform, QWidget *owner) : TDialog(owner), m_platform(platform)
{
    setObjectName(QStringLiteral("Frmdownld"));
    setWindowTitle(QString::fromLatin1(kCaption));
    applyFont(this, kWindowFont);

    // The window's client area scrolls over a content area of fixed extent.
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("FormScroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size but not below its minimum of 419 by 1050, which is
    // what brings up the scroll bars. Its height is also capped at 1050, so only its width can
    // grow.
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("FormClient"));
    m_content->setMinimumSize(kScrollExtent);
    m_content->setMaximumHeight(kScrollExtent.height());
    m_scroller->setWidget(m_content);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scroller);
    // Must come after the scroller and content are made, since setColor uses both.
    setColor(kDesignedColor);

    Label1 = addLabel(m_content, "Label1", kIntroPlace, InfoTexts::kCatalogueIntro, &kIntroFont);

    const QImage arrow = downloadArrow();
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        const EntryRow &row = kEntries[i];
        const InfoTexts::CatalogueEntry &entry = InfoTexts::kCatalogue[i];

        auto *title = new QLabel(QString::fromLatin1(entry.title), m_content);
        title->setObjectName(QString::fromLatin1(row.titleName));
        applyFont(title, kTitleFont);
        title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // An empty size such as {20, 595, 0, 0} gives only the corner. adjustSize measures the
        // text in the current font, so the title font has to be applied before this.
        if (row.titlePlace.isEmpty()) {
            title->move(row.titlePlace.topLeft());
            title->adjustSize();
        } else {
            title->setGeometry(row.titlePlace);
        }
        this->*row.title = title;

        auto *memo = new QPlainTextEdit(QString::fromLatin1(entry.description), m_content);
        memo->setObjectName(QString::fromLatin1(row.memoName));
        memo->setGeometry(row.memoPlace);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        applyFont(memo, kMemoFont);
        this->*row.memo = memo;

        auto *button = new GlyphButton(arrow, QString::fromLatin1(kButtonCaption), m_content);
        button->setObjectName(QString::fromLatin1(row.buttonName));
        button->setGeometry(QRect(row.buttonPlace, kButtonSize));
        button->setMargin(row.glyphMargin);
        // Only the OK button is the default one; Enter presses a download button that has
        // the focus, and OK where none has it.
        button->setAutoDefault(false);
        applyFont(button, kButtonFont);
        connectCommand(button, &QPushButton::clicked, m_platform.messages, this, row.handler);
        this->*row.button = button;
    }

    BitBtn1 = addStdButton(StdKind::OK, "BitBtn1");
    BitBtn1->setParent(m_content);
    BitBtn1->setGeometry(kOkPlace);
    BitBtn1->show(); // a change of parent hides it
    BitBtn1->setFocus();
    setCancelButton(BitBtn1); // Esc closes the window as OK does

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kBlinkInterval);
    // Qt's default coarse timer may be off by 5%, here 125 ms; the precise type keeps to
    // milliseconds.
    Timer1->setTimerType(Qt::PreciseTimer);
    connectCommand(Timer1, &QTimer::timeout, m_platform.messages, this, &TFrmdownld::Timer1Timer);

    placeWhenFirstShown(this, kOuterSize, kPlace);
    FormCreate();
}

// The viewport is coloured too, because it shows wherever the content does not cover it.
void TFrmdownld::setColor(TColor color)
{
    m_color = color;
    applyBackground(this, color);
    applyBackground(m_scroller->viewport(), color);
    applyBackground(m_content, color);
}

// Needs Timer1, so the constructor calls it last. The first colour change comes one interval, 2500
// ms, after the start.
void TFrmdownld::FormCreate()
{
    setColor(kColor);
    Timer1->start();
}

// Any colour other than clMaroon turns to clMaroon, so a button given another colour returns to
// the cycle at the next tick. A full cycle takes two ticks, 5 seconds.
void TFrmdownld::Timer1Timer()
{
    for (const EntryRow &row : kEntries) {
        QWidget *button = this->*row.button;
        setFontColor(button, fontColor(button) == clMaroon ? clRed : clMaroon);
    }
}

// loadString gives an empty string for an id that is not in the table, and shellAddress cuts the
// text to 100 characters; the result is passed on as it is.
void TFrmdownld::openDownload(unsigned id)
{
    m_platform.programs.openAddress(shellAddress(loadString(id)));
}

// The offset is the entry's row in kEntries, not the number in the name: cmddown4 stands in the
// third row and loads 101 + 2 = 103. Reordering the rows means changing these offsets or the
// string table with them.
void TFrmdownld::cmddown2Click() { openDownload(kDownloadFirst + 0); }
void TFrmdownld::cmddown3Click() { openDownload(kDownloadFirst + 1); }
void TFrmdownld::cmddown4Click() { openDownload(kDownloadFirst + 2); }
void TFrmdownld::CmdsdClick() { openDownload(kDownloadFirst + 3); }
void TFrmdownld::CmdbpClick() { openDownload(kDownloadFirst + 4); }
