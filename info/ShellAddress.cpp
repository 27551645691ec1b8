// The form in which a download address is handed to the desktop.
#include "info/ShellAddress.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

QString shellAddress(const QString &address)
{
    char buffer[kAddressBuffer];
    const QByteArray bytes = address.toLatin1();
    // Never more than the buffer holds, whatever the length of the address.
    const std::size_t length = std::min<std::size_t>(std::size_t(bytes.size()), sizeof buffer - 1);
    std::memcpy(buffer, bytes.constData(), length);
    buffer[length] = '\0';
    return QString::fromLatin1(buffer);
}
