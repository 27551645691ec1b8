// Test support: known pictures on the X server's root window.
#include "support/RootPicture.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>

// Draws repeatable noise pictures, puts a picture on the X root window, reads that window's size
// and compares pictures by colour. The pattern comes from a shift-and-xor generator whose state
// starts from the seed and runs on from pixel to pixel, row by row, so the same size and seed give
// the same picture. The functions that talk to the server borrow Qt's own xcb connection, so they
// need a running QGuiApplication on the xcb platform.
QImage makePattern(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    // The arithmetic wraps at 32 bits: seed 5 starts the state at 387289262. A state of zero would
    // stay zero through the shifts.
    quint32 state = seed * 2654435761u + 12345u;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line[x] = 0xFF000000u | (state & 0xFFFFFFu);
        }
    }
    return image;
}

void setRootPicture(const QImage &picture)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The server takes pixels in its own format: 32-bit words at depth 24, 2-10-10-10
    // words at 30, 5-6-5 at 16, 5-5-5 at 15.
    const QImage rgb = picture.convertToFormat(screen->root_depth == 16   ? QImage::Format_RGB16
                                               : screen->root_depth == 15 ? QImage::Format_RGB555
                                               : screen->root_depth == 30 ? QImage::Format_RGB30
                                                                          : QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, uint16_t(rgb.width()),
                      uint16_t(rgb.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Rows in strips that fit a request.
    const int rowsPerStrip = std::max(1, int((xcb_get_maximum_request_length(c) * 4 - 64)
                                             / uint32_t(rgb.bytesPerLine())));
    // With a limit of 65535 four-byte units and rows of 7680 bytes, a strip holds 34 rows, so 1080
    // rows go as 31 full strips and a last one of 26.
    for (int y = 0; y < rgb.height(); y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, rgb.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(rgb.width()),
                      uint16_t(rows), 0, int16_t(y), 0, screen->root_depth,
                      uint32_t(rgb.bytesPerLine() * rows), rgb.constScanLine(y));
    }
    const uint32_t value = pixmap;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &value);
    // A new background shows only when the window is repainted; zero width and height clear all of
    // it.
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    // The server keeps the pixmap's contents while the window uses them as background, so only the
    // name is given up.
    xcb_free_pixmap(c, pixmap);
    // Requests are handled in order, so waiting for this reply means everything before it has been
    // carried out.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        // The top byte is masked off because it carries no colour in RGB32.
        for (int col = 0; col < x.width(); ++col)
            if ((p[col] & 0xFFFFFF) != (q[col] & 0xFFFFFF))
                return false;
    }
    return true;
}

QSize rootSize()
{
    xcb_connection_t *c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Asked anew, since the size in the connection's setup data dates from when it was opened.
    // Without a reply the result is an invalid QSize.
    xcb_get_geometry_reply_t *geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr);
    const QSize size = geo ? QSize(geo->width, geo->height) : QSize();
    free(geo);
    return size;
}
