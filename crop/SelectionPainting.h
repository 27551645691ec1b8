// What the command line's selection draws over its frozen copy: the band's frame and
// handles, the outline of the window under the pointer, the size label and the
// magnifier. Everything in device pixels; unit is the screen's device pixel ratio, so
// that the marks keep their size to the eye on a scaled screen.
#pragma once

#include <QColor>
#include <QFont>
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
    // The label's size for text, and the label drawn at place.
    [[nodiscard]] QSize labelSize(const QString &text) const;
    void paintLabel(QPainter &painter, const QRect &place, const QString &text) const;
    // The magnifier's size, and the magnifier of frozen around at drawn at place.
    [[nodiscard]] QSize magnifierSize() const;
    void paintMagnifier(QPainter &painter, const QRect &place, const QImage &frozen, QPoint at) const;
};

// The magnifier's grid colour: opaque, so that the grid reads the same over any picture.
inline QColor magnifierGridColour() { return QColor(0x50, 0x50, 0x50); }
