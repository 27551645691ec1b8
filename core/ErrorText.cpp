// Text rules shared by the error box, and shared failure texts.
#include "core/ErrorText.h"

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString streamWriteErrorText()
{
    return QStringLiteral("Stream write error");
}
