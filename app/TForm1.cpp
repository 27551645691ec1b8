// The main window: the working image in a scrolled pane beside four groups of commands.
#include "app/TForm1.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "core/WindowsDir.h"
#include "crop/AreaSelection.h"
#include "output/ClipboardCopy.h"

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

TForm1 *Form1 = nullptr;
QString WindowsDir;
QString PaintbrushPath;
int ScreenWidth = 0;
int ScreenHeight = 0;

namespace {

const FontSpec kWindowFont{"System", 13, true, false, clRed};
const FontSpec kGroupFont{"System", 13, true, false, clBlack};
const FontSpec kButtonFont{"MS Sans Serif", 11, true, false, clBlack};
const FontSpec kLabelFont{"MS Sans Serif", 13, true, false, clBlack};

struct GroupRow {
    QGroupBox *TForm1::*member;
    const char *name;
    QRect place;
    const char *caption;
};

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

const char kLabel1Text[] =
    "The entire screen picture is already captured for you! You can view the rest of the "
    "screen by sliding the scroll bars alongside the picture above.  You can also capture "
    "and work with a different background screen by simply clicking the top button!";

SaveDialogSettings bitmapDialog()
{
    return {QStringLiteral("bmp"), QStringLiteral("Bitmap|*.bmp"), QDir::homePath(), true};
}

SaveDialogSettings jpegDialog()
{
    return {QStringLiteral("jpg"), QStringLiteral("JPEG|*.jpg"), QDir::homePath(), false};
}

} // namespace

TForm1::TForm1(Platform &platform, QWidget *parent)
    : QWidget(parent),
      SaveDialog1(bitmapDialog(), QStringLiteral("*.bmp")),
      SaveDialog2(jpegDialog(), QStringLiteral("*.jpg")),
      m_platform(platform)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Glimmora (capture and work with screen images)"));
    buildControls();
    installClipboardCopy(this, [this] { return Image1->bitmap(); });
    placeWhenFirstShown(this, QSize(622, 465));
    FormCreate();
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
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("FormClient"));
    applyBackground(m_client, clGray);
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
    ScrollBox1->setWidgetResizable(false);
    Image1 = new PictureSlot;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoSize(true);
    Image1->setToolTip(QStringLiteral("You can use the scroll bars to slide the screen"));
    ScrollBox1->setWidget(Image1);

    Label1 = new QLabel(QString::fromLatin1(kLabel1Text), m_client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 347, 393, 86);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    applyFont(Label1, kLabelFont);

    for (const GroupRow &row : kGroups) {
        auto *group = new QGroupBox(QString::fromLatin1(row.caption), m_client);
        group->setObjectName(QString::fromLatin1(row.name));
        group->setGeometry(row.place);
        applyFont(group, kGroupFont);
        this->*row.member = group;
    }
    QWidget *previous = nullptr;
    for (const ButtonRow &row : kButtons) {
        auto *button = new QPushButton(QString::fromLatin1(row.caption), this->*row.group);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setGeometry(row.place);
        button->setToolTip(QString::fromLatin1(row.hint));
        button->setAutoDefault(false);
        applyFont(button, kButtonFont);
        this->*row.member = button;
        connectCommand(button, row.handler);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }

    Image3 = new PictureSlot(m_client);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(0, 0, 42, 41);
    Image3->hide();
    Image3->installEventFilter(this);
    Image3->setMouseTracking(true);

    Image2 = new PictureSlot(m_client);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(311, 344, 50, 40);
    Image2->hide();
    Image4 = new PictureSlot(m_client);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(312, 376, 81, 33);
    Image4->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer); // never early: the capture is promised after eight ticks
    connect(Timer1, &QTimer::timeout, this,
            [this] { runCommand(m_platform.messages, [this] { Timer1Timer(); }); });

    cmdhelpl->setFocus();
}

void TForm1::connectCommand(QPushButton *button, void (TForm1::*handler)())
{
    connect(button, &QPushButton::clicked, this,
            [this, handler] { runCommand(m_platform.messages, [this, handler] { (this->*handler)(); }); });
}

void TForm1::FormCreate()
{
    WindowsDir = findWindowsDir([this](char *buffer, unsigned size) {
        return m_platform.systemDirectory.read(buffer, size);
    });
    PaintbrushPath = paintbrushPathFor(WindowsDir);
    Dragging = false;
    const QSize screen = m_platform.screen.size();
    ScreenWidth = screen.width();
    ScreenHeight = screen.height();
    PictureSlot::setDisplayDepth(m_platform.screen.depth());
    Image1->setPixelSize(ScreenWidth, ScreenHeight);
    runCommand(m_platform.messages, [this] { CaptureScreen(); });
}

void TForm1::cmdexitClick() { close(); }

void TForm1::setBorderless(bool on)
{
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, on);
    m_scroller->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_scroller->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on) {
        m_scroller->horizontalScrollBar()->setValue(0);
        m_scroller->verticalScrollBar()->setValue(0);
    }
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
        showNormal();
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image3) {
        const qreal ratio = Image3->devicePixelRatioF();
        auto point = [ratio](QEvent *e) {
            const QPointF p = static_cast<QMouseEvent *>(e)->position() * ratio;
            return QPoint(qFloor(p.x()), qFloor(p.y()));
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint p = point(event);
            runCommand(m_platform.messages, [&] { Image3MouseDown(p.x(), p.y()); });
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint p = point(event);
            runCommand(m_platform.messages, [&] { Image3MouseMove(p.x(), p.y()); });
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint p = point(event);
            runCommand(m_platform.messages, [&] { Image3MouseUp(p.x(), p.y()); });
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
