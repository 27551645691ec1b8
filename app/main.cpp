// Program entry: names the program, builds the desktop services and the run-long
// windows, and runs the message loop until the main window closes.
#include "app/TForm1.h"
#include "crop/TFrmopt.h"
#include "crop/TFrmtext.h"
#include "info/Tfrmdisc.h"
#include "output/Tfrmcomp.h"
#include "platform/DesktopDialogs.h"
#include "platform/DesktopPrinter.h"
#include "platform/DesktopServices.h"
#include "platform/ScreenFactory.h"
#include "widgets/Layout.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glimmora.Glimmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    useProgramStyle();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.glimmora.Glimmora.svg")));

    const std::unique_ptr<Screen> screen = makeScreen();
    DesktopSystemDirectory systemDirectory;
    DesktopPrograms programs;
    DesktopSaveDialogs saveDialogs;
    DesktopMessages messages;
    DesktopPrinter printer;
    Platform platform{*screen, systemDirectory, programs, saveDialogs, messages, printer};

    TForm1 form1(platform);
    Tfrmcomp compressionDialog;
    TFrmopt frmopt(platform);
    Tfrmdisc disc(platform);
    TFrmtext frmtext(platform);
    // Closing the main window ends the program without any question.
    QObject::connect(&form1, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form1.show();
    return app.exec();
}
