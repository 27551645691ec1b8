// Test support for the information windows: checks shared by their tests.
#pragma once

#include "core/Colors.h"
#include "info/MoreSoftwareWindow.h"
#include "widgets/Layout.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

inline void checkFont(const QWidget *w, int pixels, bool bold, bool italic, TColor color)
{
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->font().italic(), italic);
    QCOMPARE(fontColor(w), color);
}

// Our own texts must fit the fixed boxes they were written for.
inline bool fits(const QLabel *label)
{
    const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    return needed <= label->height() && (label->wordWrap() || label->sizeHint().width() <= label->width());
}
