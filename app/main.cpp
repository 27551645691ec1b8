// Program entry: names the program, builds the desktop services and the run-long
// windows, and runs the message loop until the main window closes.
#include "app/TForm1.h"
#include "info/Tfrmdisc.h"
#include "platform/DesktopDialogs.h"
#include "platform/DesktopPrinter.h"
#include "platform/DesktopServices.h"
#include "platform/X11Screen.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<X11Screen> screen;
    try {
        screen = std::make_unique<X11Screen>();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Glimmora"), QString::fromLocal8Bit(e.what()));
        return 1;
    }
    DesktopSystemDirectory systemDirectory;
    DesktopPrograms programs;
    DesktopSaveDialogs saveDialogs;
    DesktopMessages messages;
    DesktopPrinter printer;
    Platform platform{*screen, systemDirectory, programs, saveDialogs, messages, printer};

    TForm1 form1(platform);
    Tfrmdisc disc(platform);
    // Closing the main window ends the program without any question.
    QObject::connect(&form1, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form1.show();
    return app.exec();
}
