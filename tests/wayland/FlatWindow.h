// Test support in a Wayland session: a window of this test's own to find and picture.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <memory>

// A window of one colour, 300 x 200, titled so that the compositor's tree tells it, shown
// (the caller waits for it as the compositor needs).
inline std::unique_ptr<QWidget> flatWindow(const QString &title, QColor colour)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    window->resize(300, 200);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->show();
    return window;
}
