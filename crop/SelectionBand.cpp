// The band of the command line's selection: drawn, moved and adjusted in the frozen
// copy's pixels.
#include "crop/SelectionBand.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How far the pointer may shake between press and release for a click.
constexpr int kClickShake = 2;

QRect ordered(QPoint a, QPoint b)
{
    // The farther corner is exclusive: two equal points give an empty rectangle, and x from 3 to 7
    // gives a width of 4.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

// offset shortened so that rect moved by it stays inside bounds.
QPoint offsetWithin(const QRect &rect, QPoint offset, const QRect &bounds)
{
    // For a rect inside bounds the lower limit is at most 0 and the upper at least 0, as
    // std::clamp requires. A rect 5 pixels from the left edge that is asked to move by -8 moves by
    // -5.
    return QPoint(std::clamp(offset.x(), bounds.left() - rect.left(), std::max(0, bounds.right() - rect.right())),
                  std::clamp(offset.y(), bounds.top() - rect.top(), std::max(0, bounds.bottom() - rect.bottom())));
}

bool near(int value, int edge, int reach) { return std::abs(value - edge) <= reach; }

} // namespace

void SelectionBand::startDrawing(QPoint at)
{
    // With the grip Outside, dragTo() lets the far corner follow the pointer. Both corners start
    // at the same point, so the band is empty until the pointer moves.
    m_grip = BandGrip::Outside;
    m_anchor = m_pointer = m_press = m_last = at;
    m_dragged = false;
}

void SelectionBand::dragTo(QPoint at)
{
    // The step since the last call serves only to move a band still being drawn; a gripped band
    // uses the whole distance from the press instead.
    const QPoint step = at - m_last;
    m_last = at;
    // Once set, this stays set until the next press, even if the pointer returns. A shake of (1,
    // 1) adds up to 2 and is still a click; (2, 1) is a drag.
    if ((at - m_press).manhattanLength() > kClickShake)
        m_dragged = true;
    if (m_grip == BandGrip::Outside && !m_moving) {
        m_pointer = at;
        return;
    }
    if (m_grip == BandGrip::Outside) {
        translateWithin(step);
        return;
    }
    // Edges are worked out afresh from the rectangle kept by grip(), not from the last position. A
    // band stopped at the bounds thus stays in step with the pointer when it comes back.
    const QPoint d = at - m_press;
    const QRect g = m_gripped;
    // Right and bottom are exclusive here, unlike QRect::right() and bottom(), which lie one pixel
    // less.
    int left = g.left(), top = g.top(), right = g.left() + g.width(), bottom = g.top() + g.height();
    switch (m_grip) {
    case BandGrip::Inside: {
        const QPoint offset = offsetWithin(g, d, m_bounds);
        setEdges(left + offset.x(), top + offset.y(), right + offset.x(), bottom + offset.y());
        return;
    }
    case BandGrip::TopLeft: left += d.x(); top += d.y(); break;
    case BandGrip::Top: top += d.y(); break;
    case BandGrip::TopRight: right += d.x(); top += d.y(); break;
    case BandGrip::Right: right += d.x(); break;
    case BandGrip::BottomRight: right += d.x(); bottom += d.y(); break;
    case BandGrip::Bottom: bottom += d.y(); break;
    case BandGrip::BottomLeft: left += d.x(); bottom += d.y(); break;
    case BandGrip::Left: left += d.x(); break;
    case BandGrip::Outside: break;
    }
    setEdges(left, top, right, bottom);
}

// The corners are kept as dragged and may lie in any order or outside the bounds; ordering and
// clipping happen here.
QRect SelectionBand::rect() const { return ordered(m_anchor, m_pointer) & m_bounds; }

BandGrip SelectionBand::gripAt(QPoint at, int reach) const
{
    // The band's far edges are taken as exclusive coordinates, and each edge can be gripped from
    // reach pixels on either side: with reach 4, an edge at 100 answers from 96 to 104.
    const QRect r = rect();
    if (r.isEmpty())
        return BandGrip::Outside;
    const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    const bool inX = at.x() >= left - reach && at.x() <= right + reach;
    const bool inY = at.y() >= top - reach && at.y() <= bottom + reach;
    if (!inX || !inY)
        return BandGrip::Outside;
    const bool atLeft = near(at.x(), left, reach), atRight = near(at.x(), right, reach);
    const bool atTop = near(at.y(), top, reach), atBottom = near(at.y(), bottom, reach);
    // Corners first; on a band too small for all of them the nearer edge wins.
    if (atTop && atLeft)
        return BandGrip::TopLeft;
    if (atTop && atRight)
        return BandGrip::TopRight;
    if (atBottom && atRight)
        return BandGrip::BottomRight;
    if (atBottom && atLeft)
        return BandGrip::BottomLeft;
    if (atTop)
        return BandGrip::Top;
    if (atBottom)
        return BandGrip::Bottom;
    if (atLeft)
        return BandGrip::Left;
    if (atRight)
        return BandGrip::Right;
    return r.contains(at) ? BandGrip::Inside : BandGrip::Outside;
}

void SelectionBand::grip(BandGrip grip, QPoint at)
{
    // Taken once at the press, as the fixed rectangle from which dragTo() measures every later
    // move.
    m_gripped = rect();
    m_grip = grip;
    m_press = m_last = at;
    m_dragged = false;
}

void SelectionBand::setRect(const QRect &rect)
{
    const QRect r = rect & m_bounds;
    m_grip = BandGrip::Outside;
    m_anchor = r.topLeft();
    // The size is added instead of using bottomRight(), which is inclusive and would lose a pixel
    // in each direction.
    m_pointer = r.topLeft() + QPoint(r.width(), r.height());
}

void SelectionBand::nudge(QPoint offset) { translateWithin(offset); }

void SelectionBand::growBy(int dx, int dy)
{
    const QRect r = rect();
    // The top-left corner stays put and at least one pixel remains: a band 5 wide grown by -9 ends
    // 1 wide. Growth stops at the edge of the bounds.
    const int right = std::clamp(r.left() + r.width() + dx, r.left() + 1, m_bounds.left() + m_bounds.width());
    const int bottom = std::clamp(r.top() + r.height() + dy, r.top() + 1, m_bounds.top() + m_bounds.height());
    m_anchor = r.topLeft();
    m_pointer = QPoint(right, bottom);
}

void SelectionBand::setEdges(int left, int top, int right, int bottom)
{
    // An edge dragged past the one opposite it turns the band over.
    m_anchor = QPoint(left, top);
    m_pointer = QPoint(right, bottom);
    // Reading the band back through rect() orders and clips it before it is stored: left 30 and
    // right 20 become 20 to 30. An edge dragged out of the bounds is cut off there, while the
    // opposite edge stays.
    const QRect r = rect();
    m_anchor = r.topLeft();
    m_pointer = r.topLeft() + QPoint(r.width(), r.height());
}

void SelectionBand::translateWithin(QPoint offset)
{
    // Both corners move by the same shortened offset, so the band keeps its size at the edge of
    // the bounds.
    const QPoint d = offsetWithin(rect(), offset, m_bounds);
    m_anchor += d;
    m_pointer += d;
}

std::optional<QRect> windowAt(const std::vector<QRect> &windows, QPoint at, const QRect &bounds)
{
    // The first window in the list that contains the point wins, so the order decides between
    // overlapping windows. One with no part inside bounds is passed over and the search goes on.
    for (const QRect &window : windows)
        if (window.contains(at)) {
            const QRect shown = window & bounds;
            if (!shown.isEmpty())
                return shown;
        }
    return std::nullopt;
}

QString bandText(const QRect &band)
{
    return QStringLiteral("%1 \u00d7 %2 at %3, %4").arg(band.width()).arg(band.height()).arg(band.x()).arg(band.y());
}

QRect labelPlace(const QRect &band, QSize label, const QRect &bounds, const QRect &avoid)
{
    // The label stands on top of the band, or just inside its upper edge when there is no room
    // above.
    QRect place(QPoint(band.left(), band.top() - label.height()), label);
    if (place.top() < bounds.top())
        place.moveTop(band.top());
    const auto within = [&](QRect r) {
        // The + 1 makes up for QRect's inclusive right(). A label wider than the bounds is held at
        // their left edge, as std::max keeps the limits in order.
        r.moveLeft(std::clamp(r.left(), bounds.left(), std::max(bounds.left(), bounds.right() + 1 - label.width())));
        r.moveTop(std::clamp(r.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() + 1 - label.height())));
        return r;
    };
    place = within(place);
    if (avoid.isEmpty() || !place.intersects(avoid))
        return place;
    // Beside the magnifier, to its left where there is room, else to its right.
    QRect left = place;
    left.moveRight(avoid.left() - 1);
    if (left.left() >= bounds.left())
        return left;
    QRect right = place;
    right.moveLeft(avoid.right() + 1);
    return within(right);
}

QRect magnifierPlace(QPoint at, QSize size, int gap, const QRect &bounds)
{
    // To the right unless that leaves the bounds and the left has room, likewise below.
    int left = at.x() + 1 + gap;
    // With bounds from 0 to 100, the pointer at 90, a gap of 10 and a width of 30, the right side
    // would end at 131, so it goes left to 50. If neither side has room it stays on the right.
    if (left + size.width() > bounds.left() + bounds.width() && at.x() - gap - size.width() >= bounds.left())
        left = at.x() - gap - size.width();
    int top = at.y() + 1 + gap;
    if (top + size.height() > bounds.top() + bounds.height() && at.y() - gap - size.height() >= bounds.top())
        top = at.y() - gap - size.height();
    return QRect(QPoint(left, top), size);
}

QString colourName(unsigned int rgb)
{
    // The mask drops the alpha byte and the zero padding keeps six digits: 0xff0a0b0c gives
    // #0a0b0c.
    return QStringLiteral("#%1").arg(rgb & 0xffffffu, 6, 16, QLatin1Char('0'));
}
