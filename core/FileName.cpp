// File names as text and back, byte for byte.
#include "core/FileName.h"

namespace {

// Turns file name bytes into text and back without losing a byte. decodeFileName gathers runs that
// validSequenceAt accepts and turns each other byte into the code unit kEscapeBase plus that byte;
// encodeFileName reverses this. The round trip works because surrogates written in UTF-8 are
// rejected too, so a lone low surrogate in decoded text can only stand for an escaped byte.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none.
int validSequenceAt(const QByteArray &bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return uchar(bytes[k]); };
    const uchar lead = at(i);
    if (lead < 0x80)
        return 1;
    int length = 0;
    uint minimum = 0;
    uint code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        // The smallest code that needs this length; C0 AF would give 0x2F, below 0x80, and is
        // refused as overlong.
        minimum = 0x80;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07u;
    } else {
        // A continuation byte without a lead (0x80 to 0xBF), or a lead from 0xF8 up.
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        code = (code << 6) | (at(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not valid UTF-8.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decodeFileName(const QByteArray &name)
{
    QString text;
    text.reserve(name.size());
    qsizetype run = 0; // start of the valid bytes not yet decoded
    qsizetype i = 0;
    while (i < name.size()) {
        const int length = validSequenceAt(name, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(name.constData() + run, i - run);
        text += QChar(char16_t(kEscapeBase + uchar(name[i])));
        // Only the one bad byte is skipped, so decoding resumes at the very next byte.
        run = ++i;
    }
    text += QString::fromUtf8(name.constData() + run, name.size() - run);
    return text;
}

QByteArray encodeFileName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A low surrogate after a high one is half of an ordinary pair, as in U+10080 (D800 DC80),
        // and must go through UTF-8 with it.
        const bool escaped = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF
                             && !(i > 0 && name[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        bytes += QStringView(name).mid(run, i - run).toUtf8();
        bytes += char(c - kEscapeBase);
        run = i + 1;
    }
    bytes += QStringView(name).mid(run).toUtf8();
    return bytes;
}
