// Program entry: names the program, builds the desktop services and the run-long
// windows, and runs the message loop until the main window closes.
#include "app/CommandLineRun.h"
#include "app/TForm1.h"
#include "platform/DesktopDialogs.h"
#include "platform/DesktopPrinter.h"
#include "platform/DesktopServices.h"
#include "platform/DisplayCheck.h"
#include "platform/ScreenFactory.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // Any argument means the command line: nothing of the window is built then.
    if (argc > 1)
        return runCommandLine(argc, argv);
    // The window needs a display it can draw on; say so plainly where there is none.
    if (!displayCanShowWindows())
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glimmora.Glimmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The classic style draws the group frames and 3-D buttons this grey layout is made for.
    QApplication::setStyle(QStringLiteral("Windows"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.glimmora.Glimmora.png")));

    const std::unique_ptr<Screen> screen = makeScreen();
    DesktopSystemDirectory systemDirectory;
    DesktopPrograms programs;
    DesktopSaveDialogs saveDialogs;
    DesktopMessages messages;
    DesktopPrinter printer;
    Platform platform{*screen, systemDirectory, programs, saveDialogs, messages, printer};

    // The main window makes the run-long dialogs and owns them.
    TForm1 form1(platform);
    // Closing the main window ends the program without any question.
    QObject::connect(&form1, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form1.show();
    return app.exec();
}
