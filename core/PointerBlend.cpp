// Source-over blending of premultiplied pixels onto opaque words, rounded as Qt rounds.
#include "core/PointerBlend.h"

#include <algorithm>

namespace {

// Each byte of x times a / 255, rounded as Qt's raster engine rounds it.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

} // namespace

bool drawPremultipliedOver(Pixels &picture, const quint32 *image, int width, int height, QPoint at)
{
    if (picture.format() != PixelFormat::RGB32)
        return false;
    const QRect drawn = QRect(at, QSize(width, height)) & picture.rect();
    if (drawn.isEmpty())
        return true;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(picture.scanLine(y));
        const quint32 *from = image + qsizetype(y - at.y()) * width;
        for (int x = drawn.left(); x <= drawn.right(); ++x) {
            const quint32 s = from[x - at.x()];
            if (s >= 0xff000000u)
                line[x] = s;
            else if (s != 0)
                line[x] = s + byteMul(line[x], (~s) >> 24);
        }
    }
    return true;
}
