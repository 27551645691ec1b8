// Pixel rows as the X server sends them (ZPixmap), turned into a bitmap's own format.
#pragma once

#include "core/Pixels.h"

struct ServerPixelFormat {
    int depth = 24;          // the visual's depth
    int bitsPerPixel = 32;   // how the server packs one pixel at that depth
    bool lsbFirstBits = true; // bit order of 1-bit rows
    // Where a TrueColor or DirectColor visual keeps each channel in a pixel.
    quint32 redMask = 0xFF0000;
    quint32 greenMask = 0x00FF00;
    quint32 blueMask = 0x0000FF;
};

// Whether pixels in this format are already the 32-bit words of PixelFormat::RGB32.
[[nodiscard]] bool isRgb32Words(const ServerPixelFormat &format);

// The format that holds every bit of a colour screen's pixels: RGB16 for 5-6-5, RGB30
// for channels wider than 8 bits; depthFormat for the rest.
[[nodiscard]] PixelFormat keepingEveryBit(const ServerPixelFormat &format, PixelFormat depthFormat);

// Copies target.height() rows of target.width() pixels from src (rows srcStride bytes
// apart) into target, converting to target's format: colour pixels of 16, 24 or 32 bits
// read by their channel masks into RGB32, RGB30, RGB16 or RGB555 (channels of other
// widths scaled to the nearest value of 10, 8, 6 or 5 bits), 8- or 4-bit indexes into
// Indexed8, bits into Mono. Palette pictures get palette as their colour table.
void copyServerRows(const uchar *src, int srcStride, const ServerPixelFormat &format, Pixels &target,
                    const ColorTable &palette);
