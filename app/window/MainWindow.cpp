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
#include "platform/desktop/DevicePointer.h"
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

using Controls = MainWindow::Controls;

// A button's group, hint and handler.
struct ButtonMore {
    QGroupBox *Controls::*group;
    const char *hint;
    void (MainWindow::*handler)();
};

const TableRow<Controls, QGroupBox> kGroups[] = {
    {&Controls::programGroup, "programGroup", {415, 285, 185, 146}, ""},
    {&Controls::captureGroup, "captureGroup", {415, 3, 185, 93}, "Capture or Crop"},
    {&Controls::saveGroup, "saveGroup", {415, 101, 185, 82}, "Save Entire Image"},
    {&Controls::otherGroup, "otherGroup", {415, 195, 185, 82}, "Other Options"},
};

// Listed in tab order within each group.
const TableRow<Controls, QPushButton, ButtonMore> kButtons[] = {
    {&Controls::readMeButton, "readMeButton", {23, 71, 146, 18}, "Read Me",
     {&Controls::programGroup, "Advantages of Glimmora", &MainWindow::showReadMe}},
    {&Controls::exitButton, "exitButton", {23, 121, 146, 18}, "Exit",
     {&Controls::programGroup, "", &MainWindow::exitProgram}},
    {&Controls::aboutButton, "aboutButton", {23, 96, 146, 18}, "About",
     {&Controls::programGroup, "", &MainWindow::showAbout}},
    {&Controls::moreSoftwareButton, "moreSoftwareButton", {23, 46, 146, 18}, "More Software",
     {&Controls::programGroup, "Automatically download more software programs", &MainWindow::showMoreSoftware}},
    {&Controls::captureButton, "captureButton", {16, 20, 161, 17}, "Capture New Screen",
     {&Controls::captureGroup, "Capture the screen behind this window", &MainWindow::captureNewScreen}},
    {&Controls::areaButton, "areaButton", {16, 43, 161, 17}, "Capture An Area",
     {&Controls::captureGroup, "Capture an area of the image", &MainWindow::captureArea}},
    {&Controls::menusButton, "menusButton", {16, 67, 161, 17}, "Capture Pulldown Menus",
     {&Controls::captureGroup, "Allows capturing \"pull down\" menus on applications", &MainWindow::startDelayedCapture}},
    {&Controls::jpegButton, "jpegButton", {15, 24, 161, 17}, "Save As Jpeg",
     {&Controls::saveGroup, "Save the image as a jpeg format", &MainWindow::saveAsJpeg}},
    {&Controls::bitmapButton, "bitmapButton", {15, 56, 161, 17}, "Save As Bitmap",
     {&Controls::saveGroup, "Save the image as a bitmap format", &MainWindow::saveAsBitmap}},
    {&Controls::editorButton, "editorButton", {15, 24, 161, 17}, "Pass To Paintbrush",
     {&Controls::otherGroup, "Pass the image into PC Paintbrush for modifying or printing", &MainWindow::passToEditor}},
    {&Controls::printButton, "printButton", {15, 56, 161, 17}, "Print",
     {&Controls::otherGroup, "Print the image showing in the box", &MainWindow::printPicture}},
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
      // Each dialog stands over the main window: a tiling compositor floats a window with
      // an owner above it instead of giving it a tile of its own.
      compressionDialog([this] { return std::make_unique<CompressionDialog>(this); }),
      addTextDialog([this, &platform] { return std::make_unique<AddTextDialog>(platform, this); }),
      aboutWindow([this, &platform] { return std::make_unique<AboutWindow>(platform, this); }),
      cropOptionsDialog([this, &platform] { return std::make_unique<CropOptionsDialog>(platform, *m_output, *addTextDialog, this); }),
      m_platform(platform),
      m_bitmapSaveDialog(bitmapDialog(), QStringLiteral("*.bmp")),
      m_jpegSaveDialog(jpegDialog(), QStringLiteral("*.jpg")),
      m_bitmapName(platform.saveDialogs, m_bitmapSaveDialog, this),
      m_jpegName(platform.saveDialogs, m_jpegSaveDialog, this),
      m_compression(compressionDialog)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Glimmora (capture and work with screen images)"));
    setWindowIconText(QStringLiteral("Glimmora")); // the name under its icon
    buildControls();
    m_band = std::make_unique<PictureSlotBand>(*m_ui.selectionCopy);
    m_area = std::make_unique<AreaMode>(*m_band, [this] { areaReleased(); });
    m_devicePointer = std::make_unique<DevicePointer>(this);
    installClipboardCopy(this, m_ui.pictureView);
    m_placement = placeWhenFirstShown(this, kNormalSize);
    prepare();

    m_output = std::make_unique<ImageOutput>(platform, m_bitmapName, m_jpegName, m_compression);
}

MainWindow::~MainWindow() = default;

QList<QWidget *> MainWindow::normalModeControls() const
{
    return {m_ui.pictureScroller, m_ui.captureNote, m_ui.programGroup, m_ui.captureGroup, m_ui.saveGroup, m_ui.otherGroup};
}

void MainWindow::buildControls()
{
    applyFont(this, kWindowFont);
    applyBackground(this, clGray);
    buildClientArea();

    const ScrolledPicture pane = addScrolledPicture(m_client, "pictureScroller", "pictureView", {1, 1, 380, 333},
                                                    QStringLiteral("You can use the scroll bars to slide the screen"));
    m_ui.pictureScroller = pane.box;
    m_ui.pictureView = pane.slot;
    m_ui.captureNote = addLabel(m_client, "captureNote", {8, 347, 393, 86}, CommandTexts::kMainLabel, &kLabelFont);
    buildCommandButtons();

    m_ui.selectionCopy = addHiddenSlot(m_client, "selectionCopy", {0, 0, 42, 41});
    m_ui.selectionCopy->installEventFilter(this);
    m_ui.selectionCopy->setMouseTracking(true);
    m_ui.cropImage = addHiddenSlot(m_client, "cropImage", {312, 376, 81, 33});

    m_ui.delayTimer = new QTimer(this);
    m_ui.delayTimer->setObjectName(QStringLiteral("delayTimer"));
    m_ui.delayTimer->setInterval(1000);
    m_ui.delayTimer->setTimerType(Qt::PreciseTimer); // never early: the capture is promised after eight ticks
    connectCommand(m_ui.delayTimer, &QTimer::timeout, m_platform.messages, this, &MainWindow::delayTick);

    m_ui.readMeButton->setFocus();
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
    buildTable(m_ui, kGroups, m_client, [](QGroupBox *group, const auto &) { applyFont(group, kGroupFont); });
    QWidget *previous = nullptr;
    buildTable(m_ui, kButtons, [this](const auto &row) { return m_ui.*row.more.group; },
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

void MainWindow::prepare()
{
    const QString editorFolder = findEditorFolder([this](char *buffer, unsigned size) {
        return m_platform.systemDirectory.read(buffer, size);
    });
    editorPath = editorPathIn(editorFolder, [this](const QString &path) {
        return m_platform.programs.fileExists(path);
    });
    m_area->reset();
    m_screenSize = m_platform.screen.size();
    const int depth = m_platform.screen.depth();
    for (PictureSlot *slot : {m_ui.pictureView, m_ui.selectionCopy, m_ui.cropImage})
        slot->setDisplayDepth(depth);
    m_ui.pictureView->setPixelSize(m_screenSize.width(), m_screenSize.height());
    runCommand(m_platform.messages, [this] { captureScreen(); });
}

void MainWindow::exitProgram() { close(); }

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
    if (watched == m_ui.selectionCopy) {
        void (MainWindow::*handler)(int, int) = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress: handler = &MainWindow::pressOnSelection; break;
        case QEvent::MouseMove: handler = &MainWindow::moveOnSelection; break;
        case QEvent::MouseButtonRelease: handler = &MainWindow::releaseOnSelection; break;
        default: break;
        }
        if (handler) {
            // Mouse points in device pixels, as the picture is shown: those under the
            // pointer, which a fractional scale's rounded position no longer tells.
            const QPoint at = m_devicePointer->at(*m_ui.selectionCopy, *static_cast<QMouseEvent *>(event),
                                                m_ui.selectionCopy->devicePixelRatioF());
            runCommand(m_platform.messages, [&] { (this->*handler)(at.x(), at.y()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
