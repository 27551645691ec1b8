// Baseline JPEG encoding of a bitmap with libjpeg.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct JpegEncoding {
    QByteArray bytes;
    std::optional<int> errorCode; // libjpeg's message code when encoding failed
};

// Encodes the bitmap's pixels as 24-bit RGB at the given quality (1 to 100) with the
// library's defaults and baseline forced; nothing else is changed. A bitmap without
// pixels gives empty data and no error.
[[nodiscard]] JpegEncoding encodeJpeg(const Bitmap &bitmap, int quality);

// The failure text for an encoder error: "JPEG error #<code>".
QString jpegErrorText(int code);
