// The main window: the working image in a scrolled pane beside four groups of commands.
#include "app/window/MainWindow.h"

#include "core/EditorPath.h"
#include "crop/PictureSlotBand.h"
#include "crop/CropOptionsDialog.h"
#include "crop/AddTextDialog.h"
#include "info/AboutWindow.h"
#include "output/ClipboardCopy.h"
#include "output/ImageOutput.h"
#include "output/CompressionDialog.h"
#include "resources/CommandTexts.h"
#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ScrollingClient.h"
#include "widgets/WindowTable.h"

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
#include <QWindow>

namespace {

const FontSpec kWindowFont{"System", 13, true, false, clRed};
const FontSpec kGroupFont{"System", 13, true, false, clBlack};
const FontSpec kButtonFont{"MS Sans Serif", 11, true, false, clBlack};
const FontSpec kLabelFont{"MS Sans Serif", 13, true, false, clBlack};

// A button's group, hint and handler.
struct ButtonMore {
    QGroupBox *MainWindow::*group;
    const char *hint;
    void (MainWindow::*handler)();
};

const TableRow<MainWindow, QGroupBox> kGroups[] = {
    {&MainWindow::GroupBox1, "GroupBox1", {415, 285, 185, 146}, ""},
    {&MainWindow::GroupBox2, "GroupBox2", {415, 3, 185, 93}, "Capture or Crop"},
    {&MainWindow::GroupBox3, "GroupBox3", {415, 101, 185, 82}, "Save Entire Image"},
    {&MainWindow::GroupBox4, "GroupBox4", {415, 195, 185, 82}, "Other Options"},
};

// Listed in tab order within each group.
const TableRow<MainWindow, QPushButton, ButtonMore> kButtons[] = {
    {&MainWindow::cmdhelpl, "cmdhelpl", {23, 71, 146, 18}, "Read Me",
     {&MainWindow::GroupBox1, "Advantages of Glimmora", &MainWindow::cmdhelplClick}},
    {&MainWindow::cmdexit, "cmdexit", {23, 121, 146, 18}, "Exit",
     {&MainWindow::GroupBox1, "", &MainWindow::cmdexitClick}},
    {&MainWindow::Button1, "Button1", {23, 96, 146, 18}, "About",
     {&MainWindow::GroupBox1, "", &MainWindow::Button1Click}},
    {&MainWindow::Button2, "Button2", {23, 46, 146, 18}, "More Software",
     {&MainWindow::GroupBox1, "Automatically download more software programs", &MainWindow::Button2Click}},
    {&MainWindow::cmdcap, "cmdcap", {16, 20, 161, 17}, "Capture New Screen",
     {&MainWindow::GroupBox2, "Capture the screen behind this window", &MainWindow::cmdcapClick}},
    {&MainWindow::cmdarea, "cmdarea", {16, 43, 161, 17}, "Capture An Area",
     {&MainWindow::GroupBox2, "Capture an area of the image", &MainWindow::cmdareaClick}},
    {&MainWindow::Button3, "Button3", {16, 67, 161, 17}, "Capture Pulldown Menus",
     {&MainWindow::GroupBox2, "Allows capturing \"pull down\" menus on applications", &MainWindow::Button3Click}},
    {&MainWindow::cmdjpeg, "cmdjpeg", {15, 24, 161, 17}, "Save As Jpeg",
     {&MainWindow::GroupBox3, "Save the image as a jpeg format", &MainWindow::cmdjpegClick}},
    {&MainWindow::cmdbitm, "cmdbitm", {15, 56, 161, 17}, "Save As Bitmap",
     {&MainWindow::GroupBox3, "Save the image as a bitmap format", &MainWindow::cmdbitmClick}},
    {&MainWindow::cmdpass, "cmdpass", {15, 24, 161, 17}, "Pass To Paintbrush",
     {&MainWindow::GroupBox4, "Pass the image into PC Paintbrush for modifying or printing", &MainWindow::cmdpassClick}},
    {&MainWindow::cmdprint, "cmdprint", {15, 56, 161, 17}, "Print",
     {&MainWindow::GroupBox4, "Print the image showing in the box", &MainWindow::cmdprintClick}},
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

MainWindow::MainWindow(Platform &platform, QWidget *parent)
    : QWidget(parent),
      SaveDialog1(bitmapDialog(), QStringLiteral("*.bmp")),
      SaveDialog2(jpegDialog(), QStringLiteral("*.jpg")),
      // Each dialog stands over the main window: a tiling compositor floats a window with
      // an owner above it instead of giving it a tile of its own.
      compressionDialog([this] { return std::make_unique<CompressionDialog>(this); }),
      addTextDialog([this, &platform] { return std::make_unique<AddTextDialog>(platform, this); }),
      aboutWindow([this, &platform] { return std::make_unique<AboutWindow>(platform, this); }),
      cropOptionsDialog([this, &platform] { return std::make_unique<CropOptionsDialog>(platform, *m_output, *addTextDialog, this); }),
      m_platform(platform),
      m_bitmapName(platform.saveDialogs, SaveDialog1, this),
      m_jpegName(platform.saveDialogs, SaveDialog2, this),
      m_compression(compressionDialog)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Glimmora (capture and work with screen images)"));
    setWindowIconText(QStringLiteral("Glimmora")); // the name under its icon
    buildControls();
    m_band = std::make_unique<PictureSlotBand>(*Image3);
    m_area = std::make_unique<AreaMode>(*m_band, [this] { areaReleased(); });
    installClipboardCopy(this, Image1);
    m_placement = placeWhenFirstShown(this, kNormalSize);
    FormCreate();

    m_output = std::make_unique<ImageOutput>(platform, m_bitmapName, m_jpegName, m_compression);
}

MainWindow::~MainWindow() = default;

QList<TableEntry> MainWindow::tableEntries() { return entriesOf(kGroups, kButtons); }

QList<QWidget *> MainWindow::normalModeControls() const
{
    return {ScrollBox1, Label1, GroupBox1, GroupBox2, GroupBox3, GroupBox4};
}

void MainWindow::buildControls()
{
    applyFont(this, kWindowFont);
    applyBackground(this, clGray);
    buildClientArea();

    const ScrolledPicture pane = addScrolledPicture(
        m_client, {1, 1, 380, 333}, QStringLiteral("You can use the scroll bars to slide the screen"));
    ScrollBox1 = pane.box;
    Image1 = pane.slot;
    Label1 = addLabel(m_client, "Label1", {8, 347, 393, 86}, CommandTexts::kMainLabel, &kLabelFont);
    buildCommandButtons();

    Image3 = addHiddenSlot(m_client, "Image3", {0, 0, 42, 41});
    Image3->installEventFilter(this);
    Image3->setMouseTracking(true);
    Image4 = addHiddenSlot(m_client, "Image4", {312, 376, 81, 33});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer); // never early: the capture is promised after eight ticks
    connectCommand(Timer1, &QTimer::timeout, m_platform.messages, this, &MainWindow::Timer1Timer);

    cmdhelpl->setFocus();
}

void MainWindow::buildClientArea()
{
    // The window scrolls its content when it is made smaller than its controls.
    const ScrollingClient client = addScrollingClient(this);
    m_scroller = client.scroller;
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_client = client.content;
    applyBackground(m_client, clGray);
    m_client->setMinimumSize(600, 431);
    applyBackground(m_scroller->viewport(), clGray);
}

void MainWindow::buildCommandButtons()
{
    buildTable(*this, kGroups, m_client, [](QGroupBox *group, const auto &) { applyFont(group, kGroupFont); });
    QWidget *previous = nullptr;
    buildTable(*this, kButtons, [this](const auto &row) { return this->*row.more.group; },
               [this, &previous](QPushButton *button, const auto &row) {
                   button->setToolTip(QString::fromLatin1(row.more.hint));
                   button->setAutoDefault(false);
                   applyFont(button, kButtonFont);
                   connectCommand(button, &QPushButton::clicked, m_platform.messages, this, row.more.handler);
                   if (previous)
                       setTabOrder(previous, button);
                   previous = button;
               });
}

void MainWindow::FormCreate()
{
    editorFolder = findEditorFolder([this](char *buffer, unsigned size) {
        return m_platform.systemDirectory.read(buffer, size);
    });
    editorPath = editorPathIn(editorFolder, [this](const QString &path) {
        return m_platform.programs.fileExists(path);
    });
    m_area->reset();
    const QSize screen = m_platform.screen.size();
    ScreenWidth = screen.width();
    ScreenHeight = screen.height();
    const int depth = m_platform.screen.depth();
    for (PictureSlot *slot : {Image1, Image3, Image4})
        slot->setDisplayDepth(depth);
    Image1->setPixelSize(ScreenWidth, ScreenHeight);
    runCommand(m_platform.messages, [this] { CaptureScreen(); });
}

void MainWindow::cmdexitClick() { close(); }

void MainWindow::setBorderless(bool on)
{
    // On X11 setWindowFlags() would hide and show the window again: a window manager
    // takes that for a withdrawal and a new window, and a map that reaches it before it
    // has let go of the old one is dropped, leaving the window unmapped. The native window
    // takes the new frame hint in place instead, and the manager redraws its frame. A
    // Wayland window changed in place would draw a frame of its own afterwards where the
    // compositor draws one, so there it is made again.
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::FramelessWindowHint, on);
    QWindow *native = windowHandle();
    if (native && QGuiApplication::platformName() == QLatin1String("xcb")) {
        overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        const bool visible = isVisible();
        setWindowFlags(flags);
        if (visible)
            show(); // changing the frame re-creates the window
    }
    m_scroller->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_scroller->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on) {
        m_scroller->horizontalScrollBar()->setValue(0);
        m_scroller->verticalScrollBar()->setValue(0);
    }
}

void MainWindow::setMaximizedState(bool on)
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

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image3) {
        void (MainWindow::*handler)(int, int) = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress: handler = &MainWindow::Image3MouseDown; break;
        case QEvent::MouseMove: handler = &MainWindow::Image3MouseMove; break;
        case QEvent::MouseButtonRelease: handler = &MainWindow::Image3MouseUp; break;
        default: break;
        }
        if (handler) {
            // Mouse points in device pixels, as the picture is shown.
            const QPointF p = static_cast<QMouseEvent *>(event)->position() * Image3->devicePixelRatioF();
            const int x = qFloor(p.x());
            const int y = qFloor(p.y());
            runCommand(m_platform.messages, [&] { (this->*handler)(x, y); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
