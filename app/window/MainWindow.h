// The main window: the working image in a scrolled pane beside four groups of commands.
#pragma once

#include "crop/AreaMode.h"
#include "output/OutputDialogs.h"
#include "platform/Platform.h"
#include "widgets/PictureSlot.h"
#include "widgets/RunLong.h"
#include "widgets/SaveDialog.h"
#include "widgets/WindowPlacement.h"

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class ImageOutput;
class DevicePointer;
class PictureSlotBand;
class CropOptionsDialog;
class AddTextDialog;
class CompressionDialog;
class AboutWindow;
class WindowPlacement;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The window's outer size in normal mode.
    static constexpr QSize kNormalSize{622, 465};

    explicit MainWindow(Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    Platform &platform() { return m_platform; }

    // Application shell and capture.
    // Finds the image editor, takes the screen's size and captures it, before the window
    // is first shown.
    void prepare();
    void captureScreen();
    void captureNewScreen();
    void exitProgram();
    void startDelayedCapture();
    // One second of the delayed capture has passed.
    void delayTick();

    // Area cropping.
    void captureArea();
    void showAreaMode();
    void showNormalMode();
    const AreaSelection &selection() const { return m_area->selection(); }
    // The mouse on the selection copy, in its device pixels.
    void pressOnSelection(int x, int y);
    void moveOnSelection(int x, int y);
    void releaseOnSelection(int x, int y);

    // Image output.
    void saveAsJpeg();
    void saveAsBitmap();
    void passToEditor();
    void printPicture();

    // Information windows.
    void showReadMe();
    void showAbout();
    void showMoreSoftware();

    // Window frame: border style none or sizeable, window state maximized or normal.
    void setBorderless(bool on);
    void setMaximizedState(bool on);

    // The controls a test drives.
    struct Controls {
        QScrollArea *pictureScroller = nullptr;
        PictureSlot *pictureView = nullptr;   // the working image
        PictureSlot *selectionCopy = nullptr; // what area mode shows and cuts from
        PictureSlot *cropImage = nullptr;     // the cut, hidden
        QLabel *captureNote = nullptr;
        QGroupBox *programGroup = nullptr;
        QGroupBox *captureGroup = nullptr;
        QGroupBox *saveGroup = nullptr;
        QGroupBox *otherGroup = nullptr;
        QPushButton *readMeButton = nullptr;
        QPushButton *exitButton = nullptr;
        QPushButton *aboutButton = nullptr;
        QPushButton *moreSoftwareButton = nullptr;
        QPushButton *captureButton = nullptr;
        QPushButton *areaButton = nullptr;
        QPushButton *menusButton = nullptr;
        QPushButton *jpegButton = nullptr;
        QPushButton *bitmapButton = nullptr;
        QPushButton *editorButton = nullptr;
        QPushButton *printButton = nullptr;
        QTimer *delayTimer = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

    // Set by prepare() and handed to what needs it.
    QString editorPath;
    // The primary screen's size in device pixels at the last capture.
    QSize screenSize() const { return m_screenSize; }
    // Timer ticks since "Start" of a delayed capture; the capture comes on the eighth.
    std::int16_t tickCount = 0;

    // The run-long windows, kept for the whole run; each is made at its first use.
    RunLong<CompressionDialog> compressionDialog;
    RunLong<AddTextDialog> addTextDialog;
    RunLong<AboutWindow> aboutWindow;
    ImageOutput &output() { return *m_output; }
    RunLong<CropOptionsDialog> cropOptionsDialog; // uses the output and the add-text dialog

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildClientArea();
    // The four groups of commands, the buttons tabbed through in the table's order.
    void buildCommandButtons();
    // Captures the screen while the main window is hidden, then shows it again with the
    // keyboard focus on starter, the button that started the capture.
    void captureWhileHidden(QWidget *starter);
    // The controls area mode hides.
    QList<QWidget *> normalModeControls() const;
    // The band is released: back to the normal layout, then the cut and its options.
    void areaReleased();

    Platform &m_platform;
    Controls m_ui;
    QSize m_screenSize;
    // Each keeps the name last chosen in it.
    SaveDialog m_bitmapSaveDialog;
    SaveDialog m_jpegSaveDialog;
    // What the output asks the user, through this window's dialogs.
    SaveDialogQuestion m_bitmapName;
    SaveDialogQuestion m_jpegName;
    CompressionDialogQuestion m_compression;
    std::unique_ptr<ImageOutput> m_output;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_client = nullptr;
    WindowPlacement *m_placement = nullptr;
    std::unique_ptr<PictureSlotBand> m_band; // the selection copy, as area mode draws on it
    std::unique_ptr<AreaMode> m_area;
    std::unique_ptr<DevicePointer> m_devicePointer; // the device pixel under area mode's pointer
    QPoint m_placeBeforeAreaMode; // where the window stood; it goes back there afterwards
};
