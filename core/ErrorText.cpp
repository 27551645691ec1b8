// Text rules shared by the error box and the command line's messages, and the texts of
// failures that more than one floor words the same way.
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

QString oneLineText(const QString &message)
{
    QString line;
    line.reserve(message.size());
    for (const QChar c : message) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            line += QLatin1String("\\n");
        else if (u == u'\t')
            line += QLatin1String("\\t");
        else if (u == u'\r')
            line += QLatin1String("\\r");
        else if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            line += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}
