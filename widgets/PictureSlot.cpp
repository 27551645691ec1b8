// A picture holder on a window: owns at most one graphic and shows it unscaled from its
// own top-left corner.
#include "widgets/PictureSlot.h"

#include "core/PixelsImage.h"

#include <QPainter>
#include <QScrollArea>

// Holds one graphic, which may be nothing, a bitmap or JPEG data, and paints it only when it is a
// bitmap. New content comes in through assign(), or by drawing on canvas() and then calling
// changed(); both ways end in changed(), which adopts the size, repaints and emits pictureChanged.
PictureSlot::PictureSlot(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureSlot::assign(const Graphic &graphic)
{
    m_graphic = graphic;
    changed();
}

void PictureSlot::clear()
{
    // The slot keeps its size and its focus rectangles; only the graphic goes.
    m_graphic = std::monostate{};
    update();
    emit pictureChanged();
}

void PictureSlot::setPixelSize(int width, int height)
{
    // Kept exactly: at a fractional scale the size in scaled pixels cannot say it.
    const qreal ratio = devicePixelRatioF();
    m_pixelSize = QSize(width, height);
    // At ratio 1.5 a width of 100 becomes 67 logical pixels, and 67 scaled back gives 101, so
    // pixelSize() answers from m_pixelSize while the widget still has this size.
    m_sizedAt = QSize(qRound(width / ratio), qRound(height / ratio));
    resize(m_sizedAt);
}

QSize PictureSlot::pixelSize() const
{
    if (m_pixelSize.isValid() && size() == m_sizedAt)
        return m_pixelSize;
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

Bitmap &PictureSlot::canvas()
{
    // Must be read before canvasToOverwrite(), which puts a bitmap in the slot and would make this
    // false every time.
    const bool made = !std::holds_alternative<Bitmap>(m_graphic);
    Bitmap &bitmap = canvasToOverwrite();
    if (made)
        fillWhite(bitmap);
    return bitmap;
}

Bitmap &PictureSlot::canvasToOverwrite()
{
    // JPEG data counts as no bitmap and is replaced; a bitmap already held is returned as it is,
    // whatever the slot's size.
    if (!std::holds_alternative<Bitmap>(m_graphic)) {
        const QSize size = pixelSize();
        m_graphic = makeUnfilledBitmap(size.width(), size.height(), m_displayDepth);
    }
    return std::get<Bitmap>(m_graphic);
}

void PictureSlot::changed()
{
    // Resized before the signal, so that receivers already see the new size.
    adoptSize();
    update();
    emit pictureChanged();
}

void PictureSlot::adoptSize()
{
    if (!m_autoSize)
        return;
    // Starts as -1 x -1, so an empty slot fails the test below and is not resized.
    QSize size;
    if (const Bitmap *b = bitmap())
        size = QSize(b->width(), b->height());
    else if (const auto *j = std::get_if<JpegData>(&m_graphic))
        size = QSize(j->width, j->height);
    // A picture with no pixels leaves the slot's size as it was.
    if (size.width() > 0 && size.height() > 0)
        setPixelSize(size.width(), size.height());
}

void PictureSlot::drawFocusRect(const QRect &rect)
{
    // Only an equal QRect is removed; the same area given with swapped corners is added as a
    // second one.
    const qsizetype i = m_focusRects.indexOf(rect);
    if (i >= 0)
        m_focusRects.removeAt(i);
    else
        m_focusRects.append(rect);
    update();
}

void PictureSlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (const Bitmap *b = bitmap(); b && !b->isEmpty()) {
        // One device pixel per picture pixel, also on a scaled screen.
        QImage view = imageOf(b->pixels);
        view.setDevicePixelRatio(devicePixelRatioF());
        p.drawImage(QPoint(0, 0), view);
    }
    if (!m_focusRects.isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        // Undoes the screen's scaling, so the rectangles count in device pixels, as the picture
        // does.
        p.scale(1 / ratio, 1 / ratio);
        // XOR with white inverts the colours beneath, which keeps the dots visible on light and
        // dark pictures.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 0, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const QRect &r : m_focusRects) {
            const QRect n = r.normalized();
            if (n.width() > 0 && n.height() > 0)
                p.drawRect(n.adjusted(0, 0, -1, -1));
        }
    }
}

PictureSlot *addHiddenSlot(QWidget *parent, const char *name, const QRect &place)
{
    auto *slot = new PictureSlot(parent);
    slot->setObjectName(QString::fromLatin1(name));
    slot->setGeometry(place);
    slot->hide();
    return slot;
}

ScrolledPicture addScrolledPicture(QWidget *parent, const char *boxName, const char *slotName, const QRect &place,
                                   const QString &hint)
{
    auto *box = new QScrollArea(parent);
    box->setObjectName(QString::fromLatin1(boxName));
    box->setGeometry(place);
    box->setFocusPolicy(Qt::NoFocus);
    // The slot keeps its own size instead of being stretched to the box, which is what makes
    // scrolling possible.
    box->setWidgetResizable(false);
    auto *slot = new PictureSlot;
    slot->setObjectName(QString::fromLatin1(slotName));
    slot->setAutoSize(true);
    slot->setToolTip(hint);
    // The box becomes the parent and owner of the slot, which was made without one.
    box->setWidget(slot);
    return {box, slot};
}
