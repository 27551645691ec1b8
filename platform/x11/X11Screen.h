// The primary screen read straight from the X server: MIT-SHM when the server offers it,
// plain GetImage otherwise.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>
#include <QRect>
#include <functional>
#include <memory>

struct xcb_connection_t;

// Not a Screen itself: the window's screen is made of it where Qt's GUI library is at
// hand (platform/desktop/WindowScreens.h).
class X11Screen final {
public:
    // Uses a connection opened elsewhere (Qt's own), which it never closes.
    explicit X11Screen(xcb_connection_t *borrowed);
    // Opens a connection of its own to the server named displayName (DISPLAY when
    // empty), for use without any Qt application. Throws Failure when none is reached,
    // saying "cannot open display" and why.
    explicit X11Screen(const QByteArray &displayName);
    // Takes over a connection that connectToX() made, and closes it at the end.
    [[nodiscard]] static std::unique_ptr<X11Screen> adopting(xcb_connection_t *connection);
    ~X11Screen();
    X11Screen(const X11Screen &) = delete;
    X11Screen &operator=(const X11Screen &) = delete;

    // Width and height of the primary screen in device pixels.
    QSize size();
    // Bits per pixel of the display's pixel format: 1, 4, 8, 16, 24 or 32.
    int depth();
    // The pixel format that holds every bit of the screen's pixels: the depth's own, or
    // RGB16 (5-6-5) and RGB30 (10 bits a channel) where the screen has them.
    PixelFormat keepingFormat();
    // As Screen::grab.
    void grab(Bitmap &target);
    // Returns once the window with this id (with its frame, where the window manager
    // gave it one) is no longer viewable, or after three seconds.
    void waitUntilGone(quint32 window);

    // Whether the server is XWayland (its XWAYLAND extension, or its outputs' names): it sees the
    // windows of X clients only, and the desktop itself shows through as black.
    bool isXWayland() const;
    // The primary screen's rectangle on the root window, in device pixels, as it is now:
    // the part of the primary monitor that lies on the root window. size() and every
    // grab() read it afresh.
    QRect primaryRect();
    // Copies the target.width() x target.height() pixels of the root window whose
    // top-left corner is origin into target, as grab() does. Throws Failure.
    void grabArea(Bitmap &target, QPoint origin);
    // How many band requests grabAreaInBands keeps in flight unless told otherwise.
    static constexpr int kBandsInFlight = 4;
    // As grabArea, in bands of rows read one after the other, rowsIn told after each
    // with how many rows from the top are in target; at most inFlight bands are asked
    // for and not yet read at any time. Where the server's pixels are not target's own,
    // the whole is read and converted at once and told once.
    void grabAreaInBands(Bitmap &target, QPoint origin, const std::function<void(int rows)> &rowsIn,
                         int inFlight = kBandsInFlight);
    // The rows of a band as the server sent them: count rows of stride bytes each.
    using BandRows = std::function<void(const uchar *rows, qsizetype stride, int count)>;
    // Reads area of the root window in the same bands, handing each to take from the top
    // down and keeping none of them: a band's rows live only during its call. Only where
    // the server's pixels are RGB32's own (32 bits, red, green, blue from the top byte
    // down); false, with nothing read, elsewhere. Throws Failure.
    bool readAreaInBands(const QRect &area, const BandRows &take, int inFlight = kBandsInFlight);

    xcb_connection_t *connection() const;
    quint32 rootWindow() const;

private:
    struct RectQuery;
    // Asks for the primary rectangle without waiting; answer() waits for the replies.
    RectQuery askPrimaryRect();
    QRect answer(const RectQuery &query);
    // The part of the root window read, and its rows' length as the server sends them.
    struct Area {
        QRect rect;
        int stride = 0;
        size_t bytes() const { return size_t(stride) * size_t(rect.height()); }
    };
    void grabAt(Bitmap &target, QPoint origin);
    bool readIntoBitmapMemory(Bitmap &target, const Area &area);
    bool readThroughScratch(Bitmap &target, const Area &area);
    void readPlainAndConvert(Bitmap &target, const Area &area);
    void attach(xcb_connection_t *connection);
    bool shmRead(unsigned seg, const QRect &area);
    bool grabPlainInto(Bitmap &target, const QRect &area, int stride);
    ColorTable palette();
    struct State;
    std::unique_ptr<State> d;
};
