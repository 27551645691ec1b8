// The command line's selection: what the mouse and the keys do to the band, and how the
// selection ends.
#include "crop/SelectionWindow.h"

#include "platform/wayland/DevicePixelLayer.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

Qt::CursorShape cursorFor(BandGrip grip)
{
    switch (grip) {
    case BandGrip::Inside:
        return Qt::SizeAllCursor;
    case BandGrip::TopLeft:
    case BandGrip::BottomRight:
        return Qt::SizeFDiagCursor;
    case BandGrip::TopRight:
    case BandGrip::BottomLeft:
        return Qt::SizeBDiagCursor;
    case BandGrip::Top:
    case BandGrip::Bottom:
        return Qt::SizeVerCursor;
    case BandGrip::Left:
    case BandGrip::Right:
        return Qt::SizeHorCursor;
    case BandGrip::Outside:
        break;
    }
    return Qt::CrossCursor;
}

} // namespace

void SelectionWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed(devicePoint(*event));
}

void SelectionWindow::pressed(QPoint at)
{
    m_pointer = at;
    const BandGrip grip = m_phase == Phase::Adjusting ? m_band.gripAt(at, look().reach) : BandGrip::Outside;
    if (grip != BandGrip::Outside) {
        m_band.grip(grip, at);
        m_phase = Phase::Gripping;
    } else {
        m_band.startDrawing(at);
        m_phase = Phase::Drawing;
    }
    refresh();
}

void SelectionWindow::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer = devicePoint(*event);
    if ((m_phase == Phase::Drawing || m_phase == Phase::Gripping) && (event->buttons() & Qt::LeftButton))
        m_band.dragTo(m_pointer);
    refresh();
    updateCursor();
}

void SelectionWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // A right click cancels once the button is up: closed on the press, the window would
    // let the release through to whatever lies under it (GNOME's Activities button opens
    // the Overview on one).
    if (event->button() == Qt::RightButton) {
        cancel();
        return;
    }
    if (event->button() != Qt::LeftButton || (m_phase != Phase::Drawing && m_phase != Phase::Gripping))
        return;
    m_pointer = devicePoint(*event);
    m_band.dragTo(m_pointer);
    released();
}

void SelectionWindow::released()
{
    if (m_phase == Phase::Gripping) {
        m_phase = Phase::Adjusting;
        refresh();
        return;
    }
    // A click without a drag takes the window under it; over the bare desktop, nothing.
    std::optional<QRect> rect = m_band.dragged() ? std::optional<QRect>(m_band.rect())
                                                 : windowAt(m_options.windows, m_pointer, m_frozen.rect());
    if (!rect || rect->isEmpty()) {
        m_phase = Phase::Hovering;
        refresh();
        return;
    }
    if (!m_options.adjust) {
        take(*rect);
        return;
    }
    m_band.setRect(*rect);
    m_phase = Phase::Adjusting;
    refresh();
    updateCursor();
}

void SelectionWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint at = devicePoint(*event);
    if (event->button() == Qt::RightButton)
        cancel();
    else if (event->button() == Qt::LeftButton && m_phase == Phase::Adjusting && m_band.rect().contains(at))
        take(m_band.rect());
    else if (event->button() == Qt::LeftButton)
        pressed(at);
}

void SelectionWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        cancel();
    } else if (key == Qt::Key_M && !event->isAutoRepeat()) {
        m_magnifierShown = !m_magnifierShown;
        refresh();
    } else if (key == Qt::Key_Space) {
        m_band.setMoving(true);
    } else if (m_phase == Phase::Adjusting) {
        keyInAdjusting(event);
    } else if (m_phase == Phase::Hovering) {
        keyInHovering(event);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SelectionWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        m_band.setMoving(false);
    else
        QWidget::keyReleaseEvent(event);
}

// With the keyboard alone: before any band, Enter takes what a click would take, the window
// under the pointer, or over the bare desktop the whole copy. With --adjust, Enter or an
// arrow puts the band there instead, for the keys to adjust.
void SelectionWindow::keyInHovering(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!enter && !(arrow && m_options.adjust))
        return QWidget::keyPressEvent(event);
    std::optional<QRect> rect = windowAt(m_options.windows, m_pointer, m_frozen.rect());
    if (!rect || rect->isEmpty())
        rect = m_frozen.rect();
    if (!m_options.adjust) {
        take(*rect);
        return;
    }
    m_band.setRect(*rect);
    m_phase = Phase::Adjusting;
    if (arrow)
        keyInAdjusting(event);
    refresh();
    updateCursor();
}

void SelectionWindow::keyInAdjusting(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        take(m_band.rect());
        return;
    }
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint by;
    if (key == Qt::Key_Left)
        by = QPoint(-step, 0);
    else if (key == Qt::Key_Right)
        by = QPoint(step, 0);
    else if (key == Qt::Key_Up)
        by = QPoint(0, -step);
    else if (key == Qt::Key_Down)
        by = QPoint(0, step);
    else
        return QWidget::keyPressEvent(event);
    // Alt moves the right or the bottom edge alone.
    if (event->modifiers() & Qt::AltModifier)
        m_band.growBy(by.x(), by.y());
    else
        m_band.nudge(by);
    refresh();
}

void SelectionWindow::updateCursor()
{
    const BandGrip grip = m_phase == Phase::Adjusting ? m_band.gripAt(m_pointer, look().reach) : BandGrip::Outside;
    const Qt::CursorShape shape = m_phase == Phase::Gripping ? cursor().shape() : cursorFor(grip);
    if (cursor().shape() != shape)
        setCursor(shape);
}

void SelectionWindow::take(const QRect &rect)
{
    if (m_done)
        return;
    m_chosen = rect & m_frozen.rect();
    finish();
}

void SelectionWindow::cancel()
{
    if (m_done)
        return;
    m_chosen.reset();
    finish();
}

void SelectionWindow::finish()
{
    m_done = true;
    releaseMouse();
    releaseKeyboard();
    m_layer.reset();
    hide();
    emit finished();
}
