// The main window: the working image in a scrolled pane beside four groups of commands.
#pragma once

#include "widgets/PictureSlot.h"
#include "widgets/TSaveDialog.h"
#include "platform/Platform.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(Platform &platform, QWidget *parent = nullptr);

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
    void OrderSelection();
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
    PictureSlot *Image2 = nullptr;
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
    TSaveDialog SaveDialog1;
    TSaveDialog SaveDialog2;

    // The client area that holds the controls; it scrolls when the window is smaller.
    QWidget *client() const { return m_client; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Captures the screen while the main window is hidden, then shows it again with the
    // keyboard focus on starter, the button that started the capture.
    void captureWhileHidden(QWidget *starter);
    void connectCommand(QPushButton *button, void (TForm1::*handler)());

    Platform &m_platform;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_client = nullptr;
};

// Program-wide values, set by FormCreate.
extern TForm1 *Form1;
extern QString WindowsDir;
extern QString PaintbrushPath;
extern int ScreenWidth;
extern int ScreenHeight;
