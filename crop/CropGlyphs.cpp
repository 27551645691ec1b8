// Pictures of the crop dialogs, drawn at start.
#include "crop/CropGlyphs.h"

#include "widgets/DrawnGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace {
void drawPointingHand(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    // Cuff at the wrist, on the right.
    p.drawRect(QRectF(26.5, 8.5, 4, 17));
    // Back of the hand.
    QPainterPath palm;
    palm.addRoundedRect(QRectF(14.5, 9.5, 12.5, 15), 3, 3);
    // Index finger reaching to the left.
    QPainterPath finger;
    finger.addRoundedRect(QRectF(1.5, 9.5, 18, 5), 2.5, 2.5);
    p.drawPath(palm.united(finger));
    // Three fingers folded under it, knuckles towards the left.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(10.5 + i, 14.5 + i * 3.3, 8 - i, 3.3), 1.6, 1.6);
    // Thumb lying over the folded fingers.
    QPainterPath thumb;
    thumb.moveTo(24, 14);
    thumb.cubicTo(21, 16, 17, 16.5, 14, 15.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(thumb);
}

void drawWritingHand(QPainter &p, bool enabled)
{
    auto tone = [enabled](QColor c) {
        if (enabled)
            return c;
        const int g = 128 + qGray(c.rgb()) / 2;
        return QColor(g, g, g);
    };
    // The sheet, with a few written lines.
    p.setPen(tone(QColor(64, 64, 64)));
    p.setBrush(tone(Qt::white));
    p.drawRect(1, 4, 9, 11);
    p.setPen(tone(QColor(0, 0, 160)));
    for (int y = 7; y <= 13; y += 2)
        p.drawLine(3, y, y == 13 ? 5 : 8, y);
    // The pencil, held at a slant, its point on the last line.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tone(QColor(96, 64, 0)), 1));
    p.setBrush(tone(QColor(250, 200, 0)));
    QPolygonF pencil;
    pencil << QPointF(6, 13) << QPointF(7.5, 9.5) << QPointF(13.5, 3.5) << QPointF(15, 5)
           << QPointF(9, 11);
    p.drawPolygon(pencil);
    p.setPen(Qt::NoPen);
    p.setBrush(tone(Qt::black));
    p.drawEllipse(QPointF(6.5, 12.5), 0.9, 0.9);
    // The hand around the pencil.
    p.setPen(QPen(tone(QColor(120, 70, 40)), 1));
    p.setBrush(tone(QColor(245, 200, 160)));
    p.drawEllipse(QRectF(9.5, 5.5, 5, 4.5));
}
} // namespace

QPixmap pointingHand(qreal ratio)
{
    return drawnPixmap(QSize(32, 32), ratio, drawPointingHand);
}

QIcon writingHandGlyph()
{
    QIcon icon;
    addDrawnGlyph(icon, QSize(16, 16), [](QPainter &p) { drawWritingHand(p, true); }, QIcon::Normal);
    addDrawnGlyph(icon, QSize(16, 16), [](QPainter &p) { drawWritingHand(p, false); }, QIcon::Disabled);
    return icon;
}
