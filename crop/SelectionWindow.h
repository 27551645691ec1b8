// The command line's selection: a frozen copy of one monitor shown full-screen on it.
// Before a button is pressed the window under the pointer is outlined, and a click takes
// it; a drag draws a band (Space held moves it), with its size in a label and the copy
// outside it dimmed; a magnifier beside the pointer shows the pixels and the colour under
// it (M hides it). The release takes the band, or, when asked to adjust, leaves it with
// handles to move and resize, with the mouse or the arrow keys, until Enter or a double
// click takes it. Esc or a right click cancels.
#pragma once

#include "core/Bitmap.h"
#include "crop/SelectionBand.h"
#include "crop/SelectionPainting.h"
#include "platform/SelectionOptions.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

class DevicePixelLayer;
class DevicePointer;
class QPainter;
class QScreen;
#include <memory>
#include <optional>

class SelectionWindow : public QWidget {
    Q_OBJECT
public:
    // frozen is what the monitor at monitor (in device pixels of the desktop) showed.
    SelectionWindow(const Bitmap &frozen, const QRect &monitor, SelectionOptions options = {});
    ~SelectionWindow() override;

    // Shows the window over the monitor; or full-screen on screen, when given, whose whole
    // picture frozen is in the output's own device pixels, whatever Qt's scale for it.
    void open(QScreen *screen = nullptr);
    // The rectangle taken, in frozen's pixels, or nothing after a cancel; valid once
    // finished() has come.
    const std::optional<QRect> &chosen() const { return m_chosen; }

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Before the first band; drawing one with the button held; a band kept for
    // adjusting; the kept band held by one of its grips.
    enum class Phase { Hovering, Drawing, Adjusting, Gripping };

    // What was last drawn over the copy, to repaint only what changes.
    struct Marks {
        QRect band;
        bool dimmed = false;
        bool handles = false;
        std::optional<QRect> window;
        QRect label;
        QString labelText;
        QRect magnifier;
        QPoint magnified;
    };

    const SelectionLook &look() const;
    // Device pixels of the copy per logical pixel of the window.
    qreal ratio() const;
    // The device pixel under event's pointer, where the copy shows it.
    QPoint devicePoint(const QMouseEvent &event);
    Marks currentMarks() const;
    // Asks for the repaint of what changed since the marks last drawn.
    void refresh();
    QRegion changedBetween(const Marks &was, const Marks &now) const;
    void pressed(QPoint at);
    void released();
    void keyInAdjusting(QKeyEvent *event);
    void keyInHovering(QKeyEvent *event);
    void updateCursor();
    void take(const QRect &rect);
    void cancel();
    void finish();

    // Draws the copy, dimmed outside the band, and the marks over area alone.
    void paintArea(QPainter &painter, const QRect &area);

    QImage m_frozen; // in 32 bits a pixel, as the screen shows it
    QImage m_dimmed; // made at the first band
    QImage m_label;
    QImage m_magnifier;
    QRect m_monitor;
    // The copy's device pixels per logical pixel where the window was opened on a screen
    // (0 otherwise: Qt's own), and where that is not Qt's, the layer that shows them 1:1.
    qreal m_scale = 0;
    std::unique_ptr<DevicePixelLayer> m_layer;
    bool m_layerTried = false;
    SelectionOptions m_options;
    std::unique_ptr<DevicePointer> m_devicePointer;
    // Made when first needed, after the first frame: it loads the fonts.
    mutable std::unique_ptr<SelectionLook> m_look;
    SelectionBand m_band;
    Phase m_phase = Phase::Hovering;
    QPoint m_pointer{-1, -1};
    bool m_magnifierShown = true;
    Marks m_drawn;
    std::optional<QRect> m_chosen;
    bool m_done = false;
};
