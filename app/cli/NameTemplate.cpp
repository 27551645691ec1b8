// File names with time fields in them, filled in when the capture is taken.
#include "app/cli/NameTemplate.h"

#include "core/FileName.h"

#include <vector>

std::optional<QString> expandNameTemplate(const QString &name, std::time_t when)
{
    if (!name.contains(QLatin1Char('%')))
        return name;
    std::tm local{};
    if (!::localtime_r(&when, &local))
        return std::nullopt;
    const QByteArray format = encodeFileName(name);
    // strftime says 0 both for an empty result and for one that does not fit; a larger
    // buffer tells them apart, up to the longest path there can be.
    for (size_t size = 256; size <= 65536; size *= 4) {
        std::vector<char> buffer(size);
        const size_t length = std::strftime(buffer.data(), buffer.size(), format.constData(), &local);
        if (length > 0)
            return decodeFileName(QByteArray(buffer.data(), qsizetype(length)));
    }
    return std::nullopt;
}
