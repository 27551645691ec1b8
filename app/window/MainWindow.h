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
class PictureSlotBand;
class CropOptionsDialog;
class AddTextDialog;
class CompressionDialog;
class AboutWindow;
class WindowPlacement;
struct TableEntry;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The window's outer size in normal mode.
    static constexpr QSize kNormalSize{622, 465};

    explicit MainWindow(Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The rows of the window's layout tables, as written there.
    static QList<TableEntry> tableEntries();

    Platform &platform() { return m_platform; }

    // Application shell and capture.
    void FormCreate();
    void CaptureScreen();
    void cmdcapClick();
    void cmdexitClick();
    void Button3Click();
    void Timer1Timer();

    // Area cropping.
    void cmdareaClick();
    void ShowAreaMode();
    void ShowNormalMode();
    const AreaSelection &selection() const { return m_area->selection(); }
    void Image3MouseDown(int x, int y);
    void Image3MouseMove(int x, int y);
    void Image3MouseUp(int x, int y);

    // Image output.
    void cmdjpegClick();
    void cmdbitmClick();
    void cmdpassClick();
    void cmdprintClick();

    // Information windows.
    void cmdhelplClick();
    void Button1Click();
    void Button2Click();

    // Window frame: border style none or sizeable, window state maximized or normal.
    void setBorderless(bool on);
    void setMaximizedState(bool on);

    QScrollArea *ScrollBox1 = nullptr;
    PictureSlot *Image1 = nullptr;
    PictureSlot *Image3 = nullptr;
    PictureSlot *Image4 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QPushButton *cmdcap = nullptr;
    QPushButton *cmdarea = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *cmdjpeg = nullptr;
    QPushButton *cmdbitm = nullptr;
    QPushButton *cmdpass = nullptr;
    QPushButton *cmdprint = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *cmdhelpl = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *cmdexit = nullptr;
    QTimer *Timer1 = nullptr;
    SaveDialog SaveDialog1;
    SaveDialog SaveDialog2;

    // Set by FormCreate and handed to what needs them.
    QString editorFolder;
    QString editorPath;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // Timer ticks since "Start" of a delayed capture; the capture comes on the eighth.
    std::int16_t TickCount = 0;

    // The run-long windows, kept for the whole run; each is made at its first use.
    RunLong<CompressionDialog> compressionDialog;
    RunLong<AddTextDialog> addTextDialog;
    RunLong<AboutWindow> aboutWindow;
    ImageOutput &output() { return *m_output; }
    RunLong<CropOptionsDialog> cropOptionsDialog; // uses the output and the add-text dialog

    // The client area that holds the controls; it scrolls when the window is smaller.
    QWidget *client() const { return m_client; }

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
    // What the output asks the user, through this window's dialogs.
    SaveDialogQuestion m_bitmapName;
    SaveDialogQuestion m_jpegName;
    CompressionDialogQuestion m_compression;
    std::unique_ptr<ImageOutput> m_output;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_client = nullptr;
    WindowPlacement *m_placement = nullptr;
    std::unique_ptr<PictureSlotBand> m_band; // Image3, as area mode draws on it
    std::unique_ptr<AreaMode> m_area;
    QPoint m_placeBeforeAreaMode; // where the window stood; it goes back there afterwards
};
