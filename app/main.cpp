// The window part's entry (app/Launcher.cpp opens it when there are no arguments):
// names the program, builds the desktop services and the main window, and runs the
// message loop until the main window closes.
#include "app/TForm1.h"
#include "platform/ClipboardHandOver.h"
#include "platform/DesktopDialogs.h"
#include "platform/DesktopServices.h"
#include "platform/ModuleEntries.h"
#include "platform/Modules.h"
#include "platform/ScreenFactory.h"
#include "widgets/Layout.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

int glimmora_window_main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glimmora.Glimmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    useProgramStyle();
    // Read by Qt's own PNG reader alone: a picture read by its name first asks every
    // image plugin installed whether it knows the file, and loads them all to do so.
    QImageReader icon(QStringLiteral(":/icons/org.glimmora.Glimmora.png"), "png");
    icon.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));

    const std::unique_ptr<Screen> screen = makeScreen();
    DesktopSystemDirectory systemDirectory;
    DesktopPrograms programs;
    DesktopSaveDialogs saveDialogs;
    DesktopMessages messages;
    ModulePrinter printer; // printing is loaded when the user first prints
    Platform platform{*screen, systemDirectory, programs, saveDialogs, messages, printer};

    // The main window makes the run-long dialogs and owns them.
    TForm1 form1(platform);
    // Closing the main window ends the program without any question.
    QObject::connect(&form1, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form1.show();
    const int status = app.exec();
    // While the event loop can still run: a large copy goes to the manager in pieces.
    handClipboardToManager();
    return status;
}
