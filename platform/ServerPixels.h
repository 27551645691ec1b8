// Pixel rows as the X server sends them (ZPixmap), turned into a bitmap's own format.
#pragma once

#include <QImage>
#include <QVector>

struct ServerPixelFormat {
    int depth = 24;          // the visual's depth
    int bitsPerPixel = 32;   // how the server packs one pixel at that depth
    bool lsbFirstBits = true; // bit order of 1-bit rows
};

// Copies target.height() rows of target.width() pixels from src (rows srcStride bytes
// apart) into target, converting to target's format: 32-bit words into RGB32, 5-6-5 or
// 5-5-5 into RGB555, 8- or 4-bit indexes into Indexed8, bits into Mono. Palette pictures
// get palette as their colour table.
void copyServerRows(const uchar *src, int srcStride, const ServerPixelFormat &format, QImage &target,
                    const QVector<QRgb> &palette);
