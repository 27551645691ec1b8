// The band of the command line's selection, in the frozen copy's pixels: drawn from a
// press point, moved while Space is held, and, once released, adjusted by its handles and
// by keys. Nothing here needs a window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// Where a point stands on an adjustable band: outside it, inside it, or on one of its
// eight handles.
enum class BandGrip { Outside, Inside, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

class SelectionBand {
public:
    // bounds is the frozen copy's size: the band never leaves it.
    explicit SelectionBand(QSize bounds) : m_bounds(QPoint(0, 0), bounds) {}

    // A press starts a new band at its point.
    void startDrawing(QPoint at);
    // The pointer, with the button held, at at: the band reaches it (its row and column
    // not in it), or, while moving() is on, the whole band follows it.
    void dragTo(QPoint at);
    // Space held (true) or let go: the band moves with the pointer instead of growing.
    void setMoving(bool moving) { m_moving = moving; }
    bool moving() const { return m_moving; }
    // The band in order, Right and Bottom exclusive, inside the bounds; empty when the
    // press and the pointer share a row or a column.
    QRect rect() const;
    // Whether the pointer has gone from the press point by more than a click's shake.
    bool dragged() const { return m_dragged; }

    // Adjusting: which part of the band a point is on, handles reaching reach pixels
    // from the corners and sides.
    BandGrip gripAt(QPoint at, int reach) const;
    // Takes the band by grip at at; later dragTo() calls move or resize it.
    void grip(BandGrip grip, QPoint at);
    // Makes rect the band (a window taken as the band, for example).
    void setRect(const QRect &rect);
    // Moves the band by offset, as far as the bounds let it.
    void nudge(QPoint offset);
    // Moves the right edge by dx and the bottom edge by dy; the band keeps a pixel.
    void growBy(int dx, int dy);

private:
    void setEdges(int left, int top, int right, int bottom);
    void translateWithin(QPoint offset);

    QRect m_bounds;
    // While drawing: the press point and the pointer's point opposite it.
    QPoint m_anchor;
    QPoint m_pointer;
    // Where the press was and the pointer last stood.
    QPoint m_press;
    QPoint m_last;
    bool m_moving = false;
    bool m_dragged = false;
    // Once gripped: the band as it was taken, and by which part (Outside while drawing).
    QRect m_gripped;
    BandGrip m_grip = BandGrip::Outside;
};

// The window the point stands on: the first of windows (the top-most first) that holds
// it, cut to bounds; nothing over the bare desktop.
[[nodiscard]] std::optional<QRect> windowAt(const std::vector<QRect> &windows, QPoint at, const QRect &bounds);

// The text that tells the band's size and place: "640 × 480 at 100, 200".
[[nodiscard]] QString bandText(const QRect &band);

// Where the band's label of the given size goes: above the band's top-left corner, or
// inside it where there is no room above; beside avoid (the magnifier) where it would
// cover it; always inside bounds.
[[nodiscard]] QRect labelPlace(const QRect &band, QSize label, const QRect &bounds, const QRect &avoid = {});

// Where the magnifier of the given size goes beside the pointer at at: below and to the
// right of it by gap, or on whichever side has room; inside bounds where it fits, and
// never over the pointer's own pixel.
[[nodiscard]] QRect magnifierPlace(QPoint at, QSize size, int gap, const QRect &bounds);

// The colour name the magnifier writes: "#rrggbb".
[[nodiscard]] QString colourName(unsigned int rgb);
