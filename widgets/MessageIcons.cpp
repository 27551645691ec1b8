// The message boxes' icons, drawn by code at every usual screen scale.
#include "widgets/MessageIcons.h"

#include "widgets/DrawnGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The logical grid for all coordinates below; at ratio 1.5 the same numbers fill 48 x 48 device
// pixels.
constexpr QSize kSize{32, 32};
const QColor kOutline(64, 64, 64);
const QColor kShadow(0, 0, 0, 70);
const QColor kSignBlue(0, 0, 224);

// A white speech balloon with its tail down on the left, with a soft shadow.
QPainterPath balloon()
{
    QPainterPath path;
    path.addEllipse(QRectF(2.5, 1.5, 26, 22));
    QPainterPath tail;
    tail.moveTo(8, 19);
    tail.lineTo(9, 30);
    tail.lineTo(16, 22);
    tail.closeSubpath();
    // United into one outline, so the pen draws no line where the tail meets the ellipse.
    return path.united(tail);
}

void drawBalloon(QPainter &p)
{
    const QPainterPath shape = balloon();
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    // The shadow goes down first, under the shape. The tail's tip at y 30 puts its shadow at 31.5,
    // still inside the 32-pixel picture.
    p.drawPath(shape.translated(1.5, 1.5));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawPath(shape);
}

void drawInformation(QPainter &p)
{
    drawBalloon(p);
    // drawBalloon leaves its grey pen and white brush set, so both are replaced before the sign is
    // drawn.
    p.setPen(Qt::NoPen);
    p.setBrush(kSignBlue);
    p.drawEllipse(QRectF(13.5, 4.5, 4.5, 4.5));
    QPainterPath stem;
    stem.moveTo(12.5, 10.5);
    stem.lineTo(17.5, 10.5);
    stem.lineTo(17.5, 19);
    stem.lineTo(19.5, 19);
    stem.lineTo(19.5, 21);
    stem.lineTo(12, 21);
    stem.lineTo(12, 19);
    stem.lineTo(14, 19);
    stem.lineTo(14, 12.5);
    stem.lineTo(12.5, 12.5);
    stem.closeSubpath();
    p.drawPath(stem);
}

void drawQuestion(QPainter &p)
{
    drawBalloon(p);
    // The flat cap ends the hook at y 16.5, 1.5 above the dot at 18; a round cap would add half
    // the pen width, 1.6, and touch it.
    p.setPen(QPen(kSignBlue, 3.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    // The hook is an open path, and the white brush left by drawBalloon would otherwise fill it.
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(11, 9.5);
    hook.cubicTo(11, 3.5, 21, 3.5, 21, 9);
    hook.cubicTo(21, 12.5, 16, 12.5, 16, 16.5);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(kSignBlue);
    p.drawEllipse(QRectF(14, 18, 4, 4));
}

void drawWarning(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(16, 2);
    // The triangle is symmetric about x 16, 14.5 to each side; the bar and dot below are centred
    // on the same line.
    triangle.lineTo(30.5, 28.5);
    triangle.lineTo(1.5, 28.5);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawPath(triangle.translated(1.5, 1.5));
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 224, 0));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath bar;
    bar.moveTo(14, 10);
    bar.lineTo(18, 10);
    bar.lineTo(17, 20);
    bar.lineTo(15, 20);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(14.2, 21.5, 3.6, 3.6));
}

void drawCritical(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    // The disc drawn below, moved 1.5 right and down: it spans 3 to 31 where the disc spans 1.5 to
    // 29.5.
    p.drawEllipse(QRectF(3, 3, 28, 28));
    p.setPen(QPen(QColor(128, 0, 0), 1));
    p.setBrush(QColor(232, 0, 0));
    p.drawEllipse(QRectF(1.5, 1.5, 28, 28));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::FlatCap));
    // Both strokes cross at 15.5, 15.5, the centre of the disc.
    p.drawLine(QPointF(9.5, 9.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 9.5), QPointF(9.5, 21.5));
}

} // namespace

QIcon messageBoxIcon(QStyle::StandardPixmap kind)
{
    void (*draw)(QPainter &) = nullptr;
    switch (kind) {
    case QStyle::SP_MessageBoxInformation: draw = drawInformation; break;
    case QStyle::SP_MessageBoxQuestion: draw = drawQuestion; break;
    case QStyle::SP_MessageBoxWarning: draw = drawWarning; break;
    case QStyle::SP_MessageBoxCritical: draw = drawCritical; break;
    // ProgramStyle::standardIcon takes the null icon as the sign to ask the base style instead.
    default: return {};
    }
    QIcon icon;
    addDrawnGlyph(icon, kSize, [draw](QPainter &p) {
        // Each ratio is drawn with a new painter, so the hint has to be set on every call.
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    });
    return icon;
}
