// The window module's second entry: the command line's --select, shown on a frozen copy
// of the chosen monitor. The command line opens the module for it only.
#include "crop/SelectionWindow.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/ModuleEntries.h"

#include <QApplication>
#include <QEventLoop>

int glimmora_window_select(int argc, char *argv[], const QImage *frozen, int depth, const QRect *monitor,
                           QRect *chosen, QString *problem)
{
    if (const auto why = displayProblem(probeDisplay(QProcessEnvironment::systemEnvironment()))) {
        *problem = *why;
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    Bitmap picture;
    picture.pixels = *frozen;
    picture.depth = depth;
    SelectionWindow window(picture, *monitor);
    QEventLoop loop;
    QObject::connect(&window, &SelectionWindow::finished, &loop, &QEventLoop::quit);
    window.open();
    loop.exec();
    if (!window.chosen())
        return 1;
    *chosen = *window.chosen();
    return 0;
}
