// Writing one line of text onto a bitmap with a white cell behind the glyphs.
#include "crop/TextStamp.h"

#include "core/PixelsImage.h"

#include <QFontMetrics>
#include <QPainter>

QRect stampText(Bitmap &target, QPoint at, const QString &text, QFont font, QColor color)
{
    // Plain pixels in one colour, as on a canvas without smoothing: the text keeps its
    // exact colour in a saved bitmap.
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const QRect cell(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
    if (target.isEmpty() || text.isEmpty())
        return cell;
    paintOn(target.pixels, [&](QImage &work) {
        QPainter p(&work);
        p.setFont(font);
        p.fillRect(cell, Qt::white);
        p.setPen(color);
        p.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
    });
    return cell;
}
