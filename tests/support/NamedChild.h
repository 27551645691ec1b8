// Test support: a window's control found by its object name, as the tests reach the
// controls a window keeps to itself.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of kind Control named name on window; the test stops at once without one.
template <class Control = QWidget>
Control *namedChild(const QObject &window, const char *name)
{
    auto *control = window.findChild<Control *>(QString::fromLatin1(name));
    if (!control)
        qFatal("%s has no control named %s", qPrintable(window.objectName()), name);
    return control;
}

template <class Control = QWidget>
Control *namedChild(const QObject *window, const char *name)
{
    return namedChild<Control>(*window, name);
}
