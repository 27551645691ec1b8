// What the command line's selection draws over its frozen copy: the band's frame and
// handles, the outline of the window under the pointer, the size label and the
// magnifier. Everything in device pixels; unit is the screen's device pixel ratio, so
// that the marks keep their size to the eye on a scaled screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

class QPainter;

struct SelectionLook {
    explicit SelectionLook(qreal unit);

    qreal unit;
    QFont font;          // the label's and the magnifier's text
    QFontMetrics metrics;
    int handle;          // a handle's side
    int reach;           // how far from an edge a press still takes it
    int outline;         // the hovered window's outline
    int magnifiedSide;   // the magnifier's square, in pixels of the copy (odd)
    int cell;            // one magnified pixel
    int gap;             // between the pointer and the magnifier

    // The frame and handles of a band, and what they cover.
    void paintBand(QPainter &painter, const QRect &band, bool handles) const;
    [[nodiscard]] QRegion bandMarks(const QRect &band) const;
    // The outline drawn inside a window's rectangle, and what it covers.
    void paintWindowOutline(QPainter &painter, const QRect &window) const;
    [[nodiscard]] QRegion windowMarks(const QRect &window) const;
    // The label's size for text, and the label itself.
    [[nodiscard]] QSize labelSize(const QString &text) const;
    [[nodiscard]] QImage label(const QString &text) const;
    // The magnifier's size, and the magnifier of frozen around at. Its pixels are set
    // one by one: a scaled drawing would cost more than the few thousand pixels it has.
    [[nodiscard]] QSize magnifierSize() const { return m_magnifierSize; }
    [[nodiscard]] QImage magnifier(const QImage &frozen, QPoint at) const;

private:
    QSize m_magnifierSize;
};

// frozen darkened, for the copy outside the band: made once, then copied from as the
// frozen copy itself is, so that a move costs no blending.
[[nodiscard]] QImage dimmed(const QImage &frozen);
