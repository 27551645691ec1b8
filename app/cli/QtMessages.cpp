// Qt's own messages during a command-line run, which are not the program's to say.
#include "app/cli/QtMessages.h"

#include "core/ErrorText.h"
#include "core/FileName.h"
#include "core/WriteAll.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

namespace {

void sayOneLine(const QString &message)
{
    const QByteArray line = encodeFileName(QStringLiteral("glimmora: %1\n").arg(oneLineText(message)));
    (void)writeAll(STDERR_FILENO, line.constData(), line.size());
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

void handleQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QString display;
    if (isLostConnection(message, display)) {
        sayOneLine(QStringLiteral("the connection to display %1 was lost").arg(display));
        ::_exit(1);
    }
    if (type == QtFatalMsg)
        sayOneLine(message);
}

} // namespace

void keepQtMessagesToOneLine()
{
    qInstallMessageHandler(handleQtMessage);
}
