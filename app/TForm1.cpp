// The main window: the working image in a scrolled pane beside four groups of commands.
#include "app/TForm1.h"

#include "core/WindowsDir.h"
#include "crop/PictureSlotBand.h"
#include "crop/TFrmopt.h"
#include "crop/TFrmtext.h"
#include "info/Tfrmdisc.h"
#include "output/ClipboardCopy.h"
#include "output/ImageOutput.h"
#include "output/Tfrmcomp.h"
#include "resources/CommandTexts.h"
#include "widgets/Command.h"
#include "widgets/Layout.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the main window and ties its parts together: a scrolled picture beside groups of buttons,
// both groups and buttons made from tables. The constructor makes the controls, then the helpers
// that work on them, and lets FormCreate look up paths, read the screen's size and depth and call
// CaptureScreen. After that control comes from events: buttons and timer are tied to their
// handlers by connectCommand, and mouse events on Image3 pass through eventFilter to the
// Image3Mouse methods. setBorderless and setMaximizedState switch the frame and the full-screen
// state.
const FontSpec kWindowFont{"System", 13, true, false, clRed};
const FontSpec kGroupFont{"System", 13, true, false, clBlack};
const FontSpec kButtonFont{"MS Sans Serif", 11, true, false, clBlack};
const FontSpec kLabelFont{"MS Sans Serif", 13, true, false, clBlack};

// The member pointer says which field of the window receives the group box, so one loop can make
// and store them all.
struct GroupRow {
    QGroupBox *TForm1::*member;
    const char *name;
    QRect place;
    const char *caption;
};

// group is followed while the button is made, to find its parent, so that box must exist by then.
struct ButtonRow {
    QPushButton *TForm1::*member;
    QGroupBox *TForm1::*group;
    const char *name;
    QRect place;
    const char *caption;
    const char *hint;
    void (TForm1::*handler)();
};

// Listed in tab order within each group.
const GroupRow kGroups[] = {
    {&TForm1::GroupBox1, "GroupBox1", {415, 285, 185, 146}, ""},
    {&TForm1::GroupBox2, "GroupBox2", {415, 3, 185, 93}, "Capture or Crop"},
    {&TForm1::GroupBox3, "GroupBox3", {415, 101, 185, 82}, "Save Entire Image"},
    {&TForm1::GroupBox4, "GroupBox4", {415, 195, 185, 82}, "Other Options"},
};

// Row order is also the tab order across the groups. Each place counts from the corner of the
// group box, not of the window.
const ButtonRow kButtons[] = {
    {&TForm1::cmdhelpl, &TForm1::GroupBox1, "cmdhelpl", {23, 71, 146, 18}, "Read Me",
     "Advantages of Glimmora", &TForm1::cmdhelplClick},
    {&TForm1::cmdexit, &TForm1::GroupBox1, "cmdexit", {23, 121, 146, 18}, "Exit", "",
     &TForm1::cmdexitClick},
    {&TForm1::Button1, &TForm1::GroupBox1, "Button1", {23, 96, 146, 18}, "About", "",
     &TForm1::Button1Click},
    {&TForm1::Button2, &TForm1::GroupBox1, "Button2", {23, 46, 146, 18}, "More Software",
     "Automatically download more software programs", &TForm1::Button2Click},
    {&TForm1::cmdcap, &TForm1::GroupBox2, "cmdcap", {16, 20, 161, 17}, "Capture New Screen",
     "Capture the screen behind this window", &TForm1::cmdcapClick},
    {&TForm1::cmdarea, &TForm1::GroupBox2, "cmdarea", {16, 43, 161, 17}, "Capture An Area",
     "Capture an area of the image", &TForm1::cmdareaClick},
    {&TForm1::Button3, &TForm1::GroupBox2, "Button3", {16, 67, 161, 17}, "Capture Pulldown Menus",
     "Allows capturing \"pull down\" menus on applications", &TForm1::Button3Click},
    {&TForm1::cmdjpeg, &TForm1::GroupBox3, "cmdjpeg", {15, 24, 161, 17}, "Save As Jpeg",
     "Save the image as a jpeg format", &TForm1::cmdjpegClick},
    {&TForm1::cmdbitm, &TForm1::GroupBox3, "cmdbitm", {15, 56, 161, 17}, "Save As Bitmap",
     "Save the image as a bitmap format", &TForm1::cmdbitmClick},
    {&TForm1::cmdpass, &TForm1::GroupBox4, "cmdpass", {15, 24, 161, 17}, "Pass To Paintbrush",
     "Pass the image into PC Paintbrush for modifying or printing", &TForm1::cmdpassClick},
    {&TForm1::cmdprint, &TForm1::GroupBox4, "cmdprint", {15, 56, 161, 17}, "Print",
     "Print the image showing in the box", &TForm1::cmdprintClick},
};

SaveDialogSettings bitmapDialog()
{
    return {QStringLiteral("bmp"), QStringLiteral("Bitmap|*.bmp"), QDir::homePath(), true};
}

SaveDialogSettings jpegDialog()
{
    return {QStringLiteral("jpg"), QStringLiteral("JPEG|*.jpg"), QDir::homePath(), false};
}

} // namespace

// The factories capture platform by reference, so it has to outlive them. The one for Frmopt
// dereferences m_output, which is set on the constructor's last line, so it must not run before
// then.
TForm1::TForm1(Platform &platform, QWidget *parent)
    : QWidget(parent),
      SaveDialog1(bitmapDialog(), QStringLiteral("*.bmp")),
      SaveDialog2(jpegDialog(), QStringLiteral("*.jpg")),
      frmcomp([] { return std::make_unique<Tfrmcomp>(); }),
      Frmtext([&platform] { return std::make_unique<TFrmtext>(platform); }),
      frmdisc([&platform] { return std::make_unique<Tfrmdisc>(platform); }),
      Frmopt([this, &platform] { return std::make_unique<TFrmopt>(platform, *m_output, *Frmtext); }),
      m_platform(platform)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Glimmora (capture and work with screen images)"));
    // Comes before the helpers below, which are given Image3 and Image2.
    buildControls();
    m_band = std::make_unique<PictureSlotBand>(*Image3);
    m_area = std::make_unique<AreaMode>(*m_band, [this] { areaReleased(); });
    // The lambda asks Image1 each time it is called, so a copy gets the picture of that moment.
    installClipboardCopy(this, [this] { return Image1->bitmap(); });
    m_placement = placeWhenFirstShown(this, kNormalSize);
    // Needs the controls and m_area. m_output is still unset while this runs.
    FormCreate();

    m_output = std::make_unique<ImageOutput>(platform, this, SaveDialog1, SaveDialog2, frmcomp, *Image2);
}

TForm1::~TForm1() = default;

// Buttons are children of their groups and Image1 sits inside ScrollBox1, so hiding or showing
// these six takes them along.
QList<QWidget *> TForm1::normalModeControls() const
{
    return {ScrollBox1, Label1, GroupBox1, GroupBox2, GroupBox3, GroupBox4};
}

void TForm1::buildControls()
{
    applyFont(this, kWindowFont);
    applyBackground(this, clGray);

    // The window scrolls its content when it is made smaller than its controls.
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("FormScroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("FormClient"));
    applyBackground(m_client, clGray);
    // The far corner of GroupBox1: 415 + 185 = 600 and 285 + 146 = 431. The client grows with the
    // window but does not shrink below this size; the window then scrolls.
    m_client->setMinimumSize(600, 431);
    m_scroller->setWidget(m_client);
    applyBackground(m_scroller->viewport(), clGray);
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_scroller);

    ScrollBox1 = new QScrollArea(m_client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(1, 1, 380, 333);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    // Unlike the outer scroll area, this one leaves its content at its own size, so a picture
    // larger than the pane is scrolled and not squeezed.
    ScrollBox1->setWidgetResizable(false);
    Image1 = new PictureSlot;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoSize(true);
    Image1->setToolTip(QStringLiteral("You can use the scroll bars to slide the screen"));
    ScrollBox1->setWidget(Image1);

    Label1 = addLabel(m_client, "Label1", {8, 347, 393, 86}, CommandTexts::kMainLabel, &kLabelFont);

    // Has to come before the buttons, which take their parent from these fields.
    for (const GroupRow &row : kGroups)
        this->*row.member = addGroup(m_client, row.name, row.place, row.caption, &kGroupFont);
    QWidget *previous = nullptr;
    for (const ButtonRow &row : kButtons) {
        auto *button = new QPushButton(QString::fromLatin1(row.caption), this->*row.group);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setGeometry(row.place);
        button->setToolTip(QString::fromLatin1(row.hint));
        button->setAutoDefault(false);
        applyFont(button, kButtonFont);
        this->*row.member = button;
        connectCommand(button, &QPushButton::clicked, m_platform.messages, this, row.handler);
        // The chain runs on across groups: Button2, last in GroupBox1, leads to cmdcap in
        // GroupBox2.
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }

    // Made after the pane, the label and the groups, so Qt stacks it above them once it is shown.
    Image3 = new PictureSlot(m_client);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(0, 0, 42, 41);
    Image3->hide();
    Image3->installEventFilter(this);
    // Without tracking, Qt sends moves only while a mouse button is held; with it Image3MouseMove
    // is called between presses too.
    Image3->setMouseTracking(true);

    // Stays hidden here; the constructor hands it to ImageOutput.
    Image2 = new PictureSlot(m_client);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(311, 344, 50, 40);
    Image2->hide();
    Image4 = new PictureSlot(m_client);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(312, 376, 81, 33);
    Image4->hide();

    // Only set up here, not started.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // In milliseconds, so eight ticks make eight seconds.
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer); // never early: the capture is promised after eight ticks
    connectCommand(Timer1, &QTimer::timeout, m_platform.messages, this, &TForm1::Timer1Timer);

    // cmdhelpl heads the tab chain, so keyboard use starts there.
    cmdhelpl->setFocus();
}

void TForm1::FormCreate()
{
    WindowsDir = findWindowsDir([this](char *buffer, unsigned size) {
        return m_platform.systemDirectory.read(buffer, size);
    });
    // Depends on WindowsDir from the step above, so the two cannot change places.
    PaintbrushPath = paintbrushPathFor(WindowsDir, [this](const QString &path) {
        return m_platform.programs.fileExists(path);
    });
    m_area->reset();
    const QSize screen = m_platform.screen.size();
    ScreenWidth = screen.width();
    ScreenHeight = screen.height();
    const int depth = m_platform.screen.depth();
    // The slots learn the screen's depth, and Image1 its size, before CaptureScreen runs below.
    for (PictureSlot *slot : {Image1, Image2, Image3, Image4})
        slot->setDisplayDepth(depth);
    Image1->setPixelSize(ScreenWidth, ScreenHeight);
    runCommand(m_platform.messages, [this] { CaptureScreen(); });
}

void TForm1::cmdexitClick() { close(); }

void TForm1::setBorderless(bool on)
{
    // Read first, because setWindowFlag hides a visible window and the answer would then be false.
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, on);
    m_scroller->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_scroller->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on) {
        // Switching the bars off does not undo earlier scrolling. Going back to 0 puts the
        // client's corner at the window's corner, which the user could no longer do without bars.
        m_scroller->horizontalScrollBar()->setValue(0);
        m_scroller->verticalScrollBar()->setValue(0);
    }
    // A window that was hidden stays hidden and gets its changed frame when it is next shown.
    if (visible)
        show(); // changing the frame re-creates the window
}

void TForm1::setMaximizedState(bool on)
{
    if (on) {
        // Without a window manager nobody acts on the full-screen state: the window covers
        // the primary screen by itself first (a later move would end the state).
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        showFullScreen();
        raise();
    } else {
        // Ends the full-screen state only. The geometry from before was overwritten by setGeometry
        // above and is not stored here, so a caller that needs it has to place the window again.
        showNormal();
    }
}

// Also reached from cmdexitClick through close(). closed is emitted inside the event, so directly
// connected slots run before Qt hides the window.
void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image3) {
        // Stays null for all but the three event types below; the others go on to the base class.
        // The cast to QMouseEvent relies on this.
        void (TForm1::*handler)(int, int) = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress: handler = &TForm1::Image3MouseDown; break;
        case QEvent::MouseMove: handler = &TForm1::Image3MouseMove; break;
        case QEvent::MouseButtonRelease: handler = &TForm1::Image3MouseUp; break;
        default: break;
        }
        if (handler) {
            // Mouse points in device pixels, as the picture is shown.
            const QPointF p = static_cast<QMouseEvent *>(event)->position() * Image3->devicePixelRatioF();
            // Rounds down for negative points too, as when a drag leaves the picture on the left.
            // At a ratio of 1.5, 10.5 becomes 15.75 and gives 15; -0.5 becomes -0.75 and gives -1,
            // where a plain cast would give 0.
            const int x = qFloor(p.x());
            const int y = qFloor(p.y());
            runCommand(m_platform.messages, [&] { (this->*handler)(x, y); });
            // Stops the event here, so Image3 does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
