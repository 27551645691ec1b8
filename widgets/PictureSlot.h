// A picture holder on a window: owns at most one graphic and shows it unscaled from its
// own top-left corner.
#pragma once

#include "core/Graphic.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QScrollArea;

class PictureSlot : public QWidget {
    Q_OBJECT
public:
    explicit PictureSlot(QWidget *parent = nullptr);

    // The pixel depth a canvas gets when the slot has no graphic yet: the display's.
    void setDisplayDepth(int depth) { m_displayDepth = depth; }
    int displayDepth() const { return m_displayDepth; }

    void setAutoSize(bool on) { m_autoSize = on; }
    // Width and height in device pixels (the size a new canvas gets).
    void setPixelSize(int width, int height);
    QSize pixelSize() const;
    bool autoSize() const { return m_autoSize; }

    const Graphic &graphic() const { return m_graphic; }
    // The slot's bitmap, or nullptr when it holds none.
    const Bitmap *bitmap() const { return std::get_if<Bitmap>(&m_graphic); }

    // Puts a copy of graphic into the slot (the pixels are shared until one side is
    // drawn on).
    void assign(const Graphic &graphic);
    void assign(const PictureSlot &other) { assign(other.graphic()); }
    void clear();

    // The bitmap to draw on. Without a graphic, a white bitmap of the slot's current size
    // in the display's depth is made first. Call changed() after drawing.
    Bitmap &canvas();
    // As canvas(), but a bitmap made here is not filled white first: for a caller that
    // writes every pixel at once, and fills it white itself when it cannot.
    Bitmap &canvasToOverwrite();
    void changed();

    // Focus rectangles drawn by inversion over the picture: drawing one again removes it.
    void drawFocusRect(const QRect &rect);
    const QList<QRect> &focusRects() const { return m_focusRects; }

signals:
    // The graphic was replaced, drawn on (and changed() called) or cleared.
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void adoptSize();

    Graphic m_graphic;
    bool m_autoSize = false;
    int m_displayDepth = 24;
    QSize m_pixelSize; // as last set, valid while the widget keeps the size it got then
    QSize m_sizedAt;
    QList<QRect> m_focusRects;
};

// A picture slot on parent named name at place, hidden: a holder whose place plays no part.
PictureSlot *addHiddenSlot(QWidget *parent, const char *name, const QRect &place);

// A scroll box named boxName on parent at place, framing an auto-size picture slot named
// slotName with hint as its tip; scroll bars appear when the picture is larger than the box.
struct ScrolledPicture {
    QScrollArea *box;
    PictureSlot *slot;
};
ScrolledPicture addScrolledPicture(QWidget *parent, const char *boxName, const char *slotName, const QRect &place,
                                   const QString &hint);
