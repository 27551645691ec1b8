// Small pictures drawn by code at the device pixels of every usual screen scale, so that
// they stay as sharp on a scaled screen as at 1:1 instead of being enlarged.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <functional>

class QPainter;

// Draws into a picture of the glyph's logical size; the painter is already scaled.
using GlyphPainter = std::function<void(QPainter &)>;

// The glyph at ratio device pixels per logical pixel, on a transparent ground.
[[nodiscard]] QPixmap drawnPixmap(QSize size, qreal ratio, const GlyphPainter &draw);

// Adds the glyph to icon in mode at each usual ratio (1 to 4); the icon hands out the one
// that fits the screen it is shown on.
void addDrawnGlyph(QIcon &icon, QSize size, const GlyphPainter &draw, QIcon::Mode mode = QIcon::Normal);
