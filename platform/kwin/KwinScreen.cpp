// The primary screen as KWin draws it, for the window.
#include "platform/kwin/KwinScreen.h"

#include "core/Failure.h"
#include "core/PixelsImage.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>

// Fills the target with the primary screen's picture, from KWin until it refuses once and from the
// portal after that. KWin's picture is cut to the target's size, converted to its pixel format and
// then copied into the existing pixels or put in their place. Failures other than a refusal reach
// the caller.
void KwinScreen::grab(Bitmap &target)
{
    const int w = target.width();
    const int h = target.height();
    QScreen *primary = QGuiApplication::primaryScreen();
    if (w <= 0 || h <= 0 || m_refused || !primary) {
        // An empty target is left as it is, with neither KWin nor the portal asked.
        if (w > 0 && h > 0)
            m_portal.grab(target);
        return;
    }
    QImage shot;
    try {
        shot = m_kwin.screen(primary->name(), false);
    } catch (const KwinRefused &) {
        m_refused = true;
        m_portal.grab(target);
        return;
    }
    if (shot.width() < w || shot.height() < h)
        throw notCaptured(QStringLiteral("KWin's picture is smaller than the screen"));
    if (shot.size() != QSize(w, h))
        shot = shot.copy(0, 0, w, h);
    const QImage::Format format = imageFormat(target.pixels.format());
    // Pixels of these formats are palette indices, so the colours are matched to the target's own
    // table.
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
        shot = shot.convertToFormat(format, target.pixels.colorTable());
    else
        shot = std::move(shot).convertToFormat(format);
    // New pixels where another copy shares the old ones (Screen::grab); in place otherwise.
    Pixels &pixels = target.pixels;
    // Equal size, format and stride let the single memcpy below fit the buffer exactly.
    if (pixels.isDetached() && pixels.size() == shot.size() && int(pixels.format()) == int(shot.format())
        && pixels.bytesPerLine() == shot.bytesPerLine()) {
        std::memcpy(pixels.bits(), shot.constBits(), size_t(shot.sizeInBytes()));
        if (!shot.colorTable().isEmpty())
            pixels.setColorTable(shot.colorTable());
    } else {
        pixels = pixelsOf(shot);
    }
}
