// File names as text and back. On Linux a name is bytes, in UTF-8 by custom but not by
// rule; Qt's own conversion turns every byte that is not UTF-8 into U+FFFD, so that a
// file named in Latin-1 could neither be found nor written under its name.
#pragma once

#include <QByteArray>
#include <QString>

// UTF-8 is decoded as usual; each byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80 to U+DCFF, which no valid text contains.
[[nodiscard]] QString decodeFileName(const QByteArray &name);
// The inverse: those surrogates become their bytes again, all else UTF-8.
// encodeFileName(decodeFileName(b)) == b for any bytes b.
[[nodiscard]] QByteArray encodeFileName(const QString &name);
