// The window part's entry (main() in app/main.cpp opens it when there are no arguments):
// names the program, builds the desktop services and the main window, and runs the
// message loop until the main window closes.
#include "app/window/MainWindow.h"
#include "app/window/ModulePrinter.h"
#include "platform/desktop/ClipboardHandOver.h"
#include "platform/desktop/DesktopDialogs.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/ModuleEntries.h"
#include "core/BitmapCut.h"
#include "core/PixelsImage.h"
#include "platform/desktop/WindowScreen.h"
#include "widgets/Keyboard.h"
#include "widgets/ProgramStyle.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <new>

int glimmora_window_main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glimmora.Glimmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    useProgramStyle();
    useProgramKeyboard();
    // Every size drawn, each read by Qt's own PNG reader alone: a picture read by its name
    // first asks every image plugin installed whether it knows the file, and loads them
    // all to do so.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    QStringList names = sizes.entryList(QDir::Dirs);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char('x'), 0, 0).toInt() < b.section(QLatin1Char('x'), 0, 0).toInt();
    });
    for (const QString &size : std::as_const(names)) {
        QImageReader picture(sizes.filePath(size + QStringLiteral("/apps/org.glimmora.Glimmora.png")), "png");
        picture.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(picture.read()));
    }
    QApplication::setWindowIcon(icon);

    const std::unique_ptr<Screen> screen = makeScreen();
    DesktopSystemDirectory systemDirectory;
    DesktopPrograms programs;
    DesktopSaveDialogs saveDialogs;
    DesktopMessages messages;
    ModulePrinter printer; // printing is loaded when the user first prints
    Platform platform{*screen, systemDirectory, programs, saveDialogs, messages, printer};

    // The main window makes the run-long dialogs and owns them.
    MainWindow mainWindow(platform);
    // Closing the main window ends the program without any question.
    QObject::connect(&mainWindow, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    mainWindow.show();
    const int status = app.exec();
    // While the event loop can still run: a large copy goes to the manager in pieces.
    handClipboardToManager();
    return status;
}

OrFailure<Bitmap> glimmora_window_cut(const Bitmap &source, const QRect &area, int depth)
{
    try {
        return cutOut(source, area, depth);
    } catch (const std::bad_alloc &) {
        return Failure(QStringLiteral("Not enough memory for a %1x%2 cut").arg(area.width()).arg(area.height()));
    }
}

OrFailure<bool> glimmora_window_draw_premultiplied(Pixels &picture, const quint32 *image, int width, int height,
                                                   QPoint at)
{
    try {
        const QImage drawn(reinterpret_cast<const uchar *>(image), width, height,
                           QImage::Format_ARGB32_Premultiplied);
        paintOn(picture, [&](QImage &work) {
            QPainter painter(&work);
            painter.drawImage(at, drawn);
        });
        return true;
    } catch (const std::bad_alloc &) {
        return Failure(QStringLiteral("The pointer cannot be drawn: not enough memory"));
    }
}
