// A button with a small picture beside its caption, and the catalogue's arrow picture.
#include "widgets/GlyphButton.h"

#include "core/Colors.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
// Between the glyph and the caption.
constexpr int kSpacing = 4;
} // namespace

QImage downloadArrow(qreal ratio)
{
    QImage image(QSize(13, 13) * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio); // drawn in the glyph's own 13 x 13 pixels
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // At 1:1 the one-pixel outline falls in the pixels right of and below its lines;
    // scaled, it would straddle them and lose its outer half at the edges.
    if (ratio != 1)
        p.translate(0.5, 0.5);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(toQColor(clAqua));
    // A shaft on the left, the head reaching the right edge, symmetric about row 6.
    const QPoint arrow[] = {{0, 4}, {6, 4}, {6, 0}, {12, 6}, {6, 12}, {6, 8}, {0, 8}};
    p.drawPolygon(arrow, int(std::size(arrow)));
    p.end();
    return image;
}

GlyphButton::GlyphButton(const QImage &glyph, const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setGlyph(glyph);
}

void GlyphButton::setGlyph(const QImage &glyph)
{
    m_glyph = glyph;
    setIcon(QIcon(QPixmap::fromImage(glyph)));
    setIconSize(glyph.deviceIndependentSize().toSize());
}

void GlyphButton::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void GlyphButton::paintEvent(QPaintEvent *event)
{
    if (m_margin < 0) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);
    const int shift = isDown() ? 1 : 0;
    const QSize size = m_glyph.deviceIndependentSize().toSize();
    const QRect glyph(QPoint(m_margin + shift, (height() - size.height()) / 2 + shift), size);
    p.drawImage(glyph.topLeft(), m_glyph);
    const QRect caption(glyph.right() + 1 + kSpacing, shift, width() - glyph.right() - 1 - kSpacing, height());
    p.drawItemText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                   isEnabled(), text(), QPalette::ButtonText);
}
