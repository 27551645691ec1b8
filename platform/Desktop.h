// The whole desktop as the command line reads it: its monitors, any part of its
// picture, where a window stands and the mouse pointer.
#pragma once

#include "core/Bitmap.h"
#include "core/Monitors.h"
#include "platform/OutputPicture.h"
#include "platform/SelectionOptions.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Whether a window is taken with the frame its window manager draws around it, as it
// shows on the screen, or as its own area alone.
enum class WindowFrame { Included, LeftOut };

class Desktop {
public:
    virtual ~Desktop() = default;
    // The whole desktop's picture: the root window on X11, as it is now. On a Wayland
    // compositor that copies its outputs itself, the rectangles here are the logical
    // layout's, and grab() gives the device pixels of the part asked for.
    virtual QRect wholeRect() = 0;
    // The monitors in the order the desktop lists them, placed on that picture.
    virtual std::vector<Monitor> monitors() = 0;
    // The pixels of area, which lies on the picture, in the display's own depth; held
    // where the display has more bits than the depth's format keeps (5-6-5 at 16 bits,
    // 10 bits a channel at 30) in a format that keeps them all. Throws Failure.
    virtual Bitmap grab(const QRect &area) = 0;
    // As grab(), telling arrived on this thread each time more of the rows are in, from
    // the top down, the last time with all of them, so that they can be read meanwhile
    // on another thread. The bitmap it is told of is the one returned, its pixels where
    // they will stay. A desktop that reads the picture at once tells it once.
    using RowsArrived = std::function<void(const Bitmap &filling, int rows)>;
    virtual Bitmap grabInBands(const QRect &area, const RowsArrived &arrived)
    {
        Bitmap bitmap = grab(area);
        arrived(bitmap, bitmap.height());
        return bitmap;
    }
    // Whether grabInBands() tells of the rows while it still reads the rest; elsewhere the
    // picture comes at once, perhaps only once the user has answered the desktop's dialog.
    virtual bool readsInBands() const { return false; }
    // The pixels of area as grab() reads them, handed to band from the top down in bands
    // of whole rows and kept nowhere: each band's rows live only during its call. Only
    // where the pixels are read as 24-bit colour in RGB32 words; false, with nothing
    // read, where the desktop reads them otherwise (grab() is for those). Throws Failure.
    using BandRows = std::function<void(const uchar *rows, qsizetype stride, int count)>;
    virtual bool readRgb32InBands(const QRect &area, const BandRows &band)
    {
        (void)area;
        (void)band;
        return false;
    }
    // As grab(), with the pointer in the picture as it shows now. Where the desktop
    // cannot draw it into the grab itself, drawPointer() draws it in afterwards.
    virtual Bitmap grabWithPointer(const QRect &area)
    {
        Bitmap bitmap = grab(area);
        drawPointer(bitmap.pixels, area.topLeft());
        return bitmap;
    }
    // A frozen copy for the selection: as grab() or grabWithPointer(), and where the
    // outputs have scales of their own, each output's own picture of its part of area,
    // taken with it (composed into the picture, or cut from it), for the selection to
    // show that output 1:1. Elsewhere no output pictures: the picture is the screen's
    // pixels.
    virtual Bitmap grabFrozen(const QRect &area, bool withPointer, std::vector<OutputPicture> &outputs)
    {
        outputs.clear();
        return withPointer ? grabWithPointer(area) : grab(area);
    }
    // How Qt's rectangles of the screens stand to their device pixels, which the frozen
    // copy is in: scaled by each screen's ratio, but where the desktop lays its screens
    // out in their own pixels.
    virtual ScreenPixels screenPixels() { return ScreenPixels::Scaled; }
    // Where the window stands on the picture, with its frame where the window manager
    // gives it one (or without it: its own area), cut to the picture. Throws Failure when
    // it is not on the screen.
    virtual QRect windowRect(quint32 window, WindowFrame frame) = 0;
    // The windows shown on the picture, the top-most first, each where windowRect() puts
    // it (with its frame or without), cut to the picture: what stands under a point, as
    // the stacking order is now. Empty where the desktop does not say.
    virtual std::vector<QRect> windowsTopFirst(WindowFrame) { return {}; }
    // The window the window manager calls active. Throws Failure when it names none.
    virtual quint32 activeWindow() = 0;
    // Where the desktop pictures one window itself (KWin): the window's own pixels as it
    // draws them, with its frame or without, the pointer over it when asked; window
    // empty for the active one. Nothing where a window is a rectangle of the picture
    // (windowRect()) or chosen in the desktop's own dialog. Throws Failure when the
    // window is not there.
    virtual std::optional<Bitmap> grabOwnWindow(std::optional<quint32> /*window*/, WindowFrame, bool /*pointer*/)
    {
        return std::nullopt;
    }
    // Draws the pointer, as it shows now, into picture, whose top-left corner stands at
    // origin on the desktop. Throws Failure where the desktop cannot tell.
    virtual void drawPointer(Pixels &picture, QPoint origin) = 0;
    // Why the pointer cannot be drawn on this desktop, or nothing.
    virtual std::optional<QString> pointerProblem() const = 0;
    // Whether windows are the desktop's own business (a Wayland desktop without an IPC
    // this program speaks): the program cannot find a window itself there.
    virtual bool keepsWindowsToItself() const = 0;
    // For such a desktop: a window or an area the user picks in the desktop's own
    // dialog; nothing where the desktop has no such dialog. Throws Failure, also when
    // the user cancels it.
    virtual std::optional<Bitmap> pickInteractively() = 0;
};
