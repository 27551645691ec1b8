// The benchmark's pictures of a screen: a desktop with windows of text, a photograph,
// and noise.
#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

// The lines of the program's manual page as a terminal shows them, about 80 columns wide.
QStringList manualLines();

// Something like a working desktop, the same at every run: a gradient wallpaper, a flat
// panel, window frames with title bars, and windows full of small text (anti-aliased in
// some, bitmap font in others) with flat areas between them.
QImage desktopPicture(QSize size);

// Something like a photograph on the whole screen, the same at every run: colours that
// change slowly across it, with a fine grain of a few levels from pixel to pixel.
QImage wallpaperPicture(QSize size);

// Every pixel unlike its neighbours: what no encoder can make smaller.
QImage noisePicture(QSize size);
