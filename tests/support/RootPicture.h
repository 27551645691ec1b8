// Test support: known pictures on the X server's root window.
#pragma once

#include <QImage>
#include <QSize>

// A high-entropy picture: every pixel differs from its neighbours, and no two seeds agree.
QImage makePattern(QSize size, quint32 seed);

// Makes picture the root window's background and paints it, so whatever no window covers
// shows it. Returns once the server has done so. Works at depths 30, 24, 16 and 15.
void setRootPicture(const QImage &picture);

// The root window's size as the server has it now (after any RandR change).
QSize rootSize();

// True when a and b agree in every pixel's red, green and blue.
bool samePixels(const QImage &a, const QImage &b);
