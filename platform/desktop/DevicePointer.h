// The device pixel under the pointer of a window's mouse events. On a screen that Qt
// scales by a fraction (QT_SCALE_FACTOR=1.5) an event's position comes in Qt's scaled
// pixels rounded to whole ones, where two device pixels share one position: the device
// pixel cannot be had back from it. On X11 the server's own positions, in device pixels,
// are read off its events as Qt takes them in; elsewhere the scaled position is used.
#pragma once

#include <QPoint>
#include <QtGlobal>
#include <memory>

class QMouseEvent;
class QWidget;

class DevicePointer {
public:
    // Watches the pointer events of window's top-level window, until deleted.
    explicit DevicePointer(QWidget *window);
    ~DevicePointer();
    DevicePointer(const DevicePointer &) = delete;
    DevicePointer &operator=(const DevicePointer &) = delete;

    // The device pixel of widget (the window or one of its children, shown from its
    // top-left corner at ratio device pixels per scaled one) under the pointer of event,
    // which widget was given.
    [[nodiscard]] QPoint at(const QWidget &widget, const QMouseEvent &event, qreal ratio);
    // And where the pointer stands now, with no event.
    [[nodiscard]] QPoint now(const QWidget &widget, qreal ratio) const;

    class Trail;

private:
    std::unique_ptr<Trail> m_trail; // none off X11
};
