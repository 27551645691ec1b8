// Qt's own messages during a command-line run, which are not the program's to say.
#include "app/cli/QtMessages.h"

#include "core/ErrorText.h"
#include "core/FileName.h"
#include "core/WriteAll.h"
#include "output/RemovedOnSignal.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

namespace {

void sayOneLine(const QString &message)
{
    const QByteArray line = encodeFileName(QStringLiteral("glimmora: %1\n").arg(oneLineText(message)));
    (void)writeAll(STDERR_FILENO, line.constData(), line.size());
}

// Ends the run at once, with no file half written left behind.
[[noreturn]] void endWithOneLine(const QString &message)
{
    RemovedOnSignal::removeAllHeld();
    sayOneLine(message);
    ::_exit(1);
}

// What Qt's platforms say just before they end the process on a broken connection.
bool isLostConnection(const QString &message, QString &display)
{
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        display = qEnvironmentVariable("DISPLAY");
        return true;
    }
    if (message.startsWith(QLatin1String("The Wayland connection broke"))) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        return true;
    }
    return false;
}

// Qt goes on without a thread it could not start, and then waits for ever on work that
// thread was to do (the display's events, an image conversion).
bool isThreadRefused(const QString &message, QString &reason)
{
    static const QLatin1String refused("QThread::start: Thread creation error");
    if (!message.startsWith(refused))
        return false;
    reason = message.mid(refused.size()).trimmed();
    if (reason.startsWith(QLatin1Char('(')) && reason.endsWith(QLatin1Char(')')))
        reason = reason.mid(1, reason.size() - 2);
    return true;
}

void handleQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QString display;
    if (isLostConnection(message, display))
        endWithOneLine(QStringLiteral("the connection to display %1 was lost").arg(display));
    QString reason;
    if (isThreadRefused(message, reason))
        endWithOneLine(reason.isEmpty() ? QStringLiteral("no thread can be started")
                                        : QStringLiteral("no thread can be started: %1").arg(reason));
    if (type == QtFatalMsg)
        sayOneLine(message);
}

} // namespace

void keepQtMessagesToOneLine()
{
    qInstallMessageHandler(handleQtMessage);
}
