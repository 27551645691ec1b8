// Construction of bitmaps in each supported depth.
#include "core/Bitmap.h"

// Maps a depth to a pixel format and builds bitmaps on that. makeBitmap allocates through
// makeUnfilledBitmap, which also installs the starting palette for depths up to 8, and then paints
// the result white. The palette has to be in place before the fill, because fillWhite looks white
// up in the colour table. Depths 4 and 8 share one format, so only the bitmap's depth field tells
// them apart; a depth not listed gets RGB32.
PixelFormat formatForDepth(int depth)
{
    switch (depth) {
    case 1: return PixelFormat::Mono;
    case 4:
    case 8: return PixelFormat::Indexed8;
    case 16: return PixelFormat::RGB555;
    default: return PixelFormat::RGB32;
    }
}

namespace {
// The palette a palette bitmap starts with: the 16 standard colours, then a colour
// cube and a grey ramp for 8 bits.
ColorTable standardPalette(int depth)
{
    if (depth == 1)
        return {opaqueRgb(0, 0, 0), opaqueRgb(255, 255, 255)};
    static const Rgb vga16[16] = {
        opaqueRgb(0, 0, 0),       opaqueRgb(128, 0, 0),   opaqueRgb(0, 128, 0),   opaqueRgb(128, 128, 0),
        opaqueRgb(0, 0, 128),     opaqueRgb(128, 0, 128), opaqueRgb(0, 128, 128), opaqueRgb(192, 192, 192),
        opaqueRgb(128, 128, 128), opaqueRgb(255, 0, 0),   opaqueRgb(0, 255, 0),   opaqueRgb(255, 255, 0),
        opaqueRgb(0, 0, 255),     opaqueRgb(255, 0, 255), opaqueRgb(0, 255, 255), opaqueRgb(255, 255, 255)};
    ColorTable table(vga16, vga16 + 16);
    if (depth == 4)
        return table;
    // Colour (r, g, b) of the cube lands at entry 16 + 36r + 6g + b, so pure red (5, 0, 0) is
    // entry 196.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.append(opaqueRgb(r * 51, g * 51, b * 51));
    // 16 + 216 = 232 entries exist by now, so the ramp runs from grey 8 at entry 232 to grey 238
    // at entry 255.
    while (table.size() < 256) {
        const int v = int(table.size() - 232) * 10 + 8;
        table.append(opaqueRgb(v, v, v));
    }
    return table;
}
} // namespace

Bitmap makeUnfilledBitmap(int width, int height, int depth)
{
    Bitmap b;
    b.depth = depth;
    if (width <= 0 || height <= 0)
        return b;
    b.pixels = Pixels(width, height, formatForDepth(depth));
    if (depth <= 8)
        b.pixels.setColorTable(standardPalette(depth));
    return b;
}

void fillWhite(Bitmap &bitmap)
{
    Pixels &pixels = bitmap.pixels;
    switch (pixels.format()) {
    case PixelFormat::Invalid: return;
    case PixelFormat::Mono:
    case PixelFormat::Indexed8:
        // No white entry (-1) fills with the last one.
        pixels.fill(quint32(pixels.colorTable().indexOf(opaqueRgb(255, 255, 255))));
        return;
    // 5-5-5 uses fifteen bits, so the top bit stays clear; 5-6-5 below uses all sixteen.
    case PixelFormat::RGB555: pixels.fill(0x7fff); return;
    case PixelFormat::RGB16: pixels.fill(0xffff); return;
    case PixelFormat::RGB32:
    case PixelFormat::ARGB32:
    case PixelFormat::RGB30: pixels.fill(0xffffffff); return;
    }
}

Bitmap makeBitmap(int width, int height, int depth)
{
    Bitmap b = makeUnfilledBitmap(width, height, depth);
    fillWhite(b);
    return b;
}
