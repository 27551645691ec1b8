// The values of the command line's options, read from their text.
#include "app/cli/OptionValues.h"

#include <QRegularExpression>

#include <limits>

std::optional<int> parseQuality(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < 1 || value > 100)
        return std::nullopt;
    return value;
}

std::optional<double> parseDelay(const QString &text)
{
    // Plain decimals only: no sign, exponent, infinity or hexadecimal.
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value <= std::numeric_limits<double>::max()))
        return std::nullopt;
    return value;
}

std::optional<QRect> parseGeometry(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+)x([0-9]+)\\+([0-9]+)\\+([0-9]+)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[0] <= 0 || values[1] <= 0)
        return std::nullopt;
    // Kept in 64 bits until known to fit, so that a huge offset cannot wrap around.
    if (qint64(values[2]) + values[0] > std::numeric_limits<int>::max()
        || qint64(values[3]) + values[1] > std::numeric_limits<int>::max())
        return std::nullopt;
    return QRect(values[2], values[3], values[0], values[1]);
}

// "active", or an X window id in decimal or 0x hexadecimal.
std::optional<WindowChoice> parseWindow(const QString &text)
{
    if (text == QLatin1String("active"))
        return WindowChoice{WindowChoice::Kind::Active, 0};
    static const QRegularExpression form(QStringLiteral("^(0[xX][0-9a-fA-F]{1,8}|[0-9]{1,10})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong id = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toULongLong(&ok, 16)
                                                                                      : text.toULongLong(&ok, 10);
    if (!ok || id == 0 || id > 0xFFFFFFFFull)
        return std::nullopt;
    return WindowChoice{WindowChoice::Kind::Id, quint32(id)};
}
