// The window module's second entry: the command line's --select, shown on a frozen copy
// of the chosen monitor. The command line opens the module for it only.
#include "crop/SelectionWindow.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/ModuleEntries.h"

#include <QApplication>
#include <QEventLoop>

OrFailure<std::optional<QRect>> glimmora_window_select(int argc, char *argv[], const Bitmap &frozen,
                                                       const QRect &monitor)
{
    if (const auto why = displayProblem(probeDisplay(QProcessEnvironment::systemEnvironment())))
        return Failure(*why);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    SelectionWindow window(frozen, monitor);
    QEventLoop loop;
    QObject::connect(&window, &SelectionWindow::finished, &loop, &QEventLoop::quit);
    window.open();
    loop.exec();
    return window.chosen();
}
