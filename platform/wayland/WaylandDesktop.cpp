// The Wayland desktop read through the compositor's own capture route.
#include "platform/wayland/WaylandDesktop.h"

#include "core/Failure.h"
#include "platform/wayland/LayoutPicture.h"

// Pictures of the desktop are made by asking the compositor for copies of the outputs an area
// meets and composing them into one image. Two coordinate systems meet here: the capture functions
// work in the layout's own logical pixels, whose origin can be negative, while the class's callers
// see rectangles moved so that the layout's top-left corner is 0, 0. Grabs therefore add the
// origin on the way in, and rectangles handed out have it subtracted. Window queries go to a
// second, optional source and are clipped to the layout.
Pixels captureLayoutAndOutputs(CompositorCapture &capture, const QRect &area, bool withPointer,
                               std::vector<OutputPicture> &outputPictures)
{
    const std::vector<CompositorOutput> outputs = capture.outputs();
    std::vector<int> touched;
    std::vector<QRect> rects;
    std::vector<double> scales;
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i].logical.intersects(area))
            continue;
        // Indices into outputs, in step with rects and scales; copies are matched back to their
        // outputs by position in this list.
        touched.push_back(int(i));
        rects.push_back(outputs[i].logical);
        scales.push_back(outputs[i].scale());
    }
    if (touched.empty())
        throw notCaptured(QStringLiteral("no output shows that part of the desktop"));
    const double scale = layoutPictureScale(rects, scales, area);
    std::vector<OutputCopy> copies = capture.copy(touched, withPointer);
    std::vector<PlacedCopy> placed;
    for (size_t i = 0; i < copies.size(); ++i) {
        const CompositorOutput &output = outputs[size_t(touched[i])];
        // The pixels are moved out, so copies must not be read for them after this loop.
        placed.push_back({output.logical, output.transform, copies[i].yInverted, std::move(copies[i].pixels)});
    }
    // Cleared only once the copies are in hand: a throw before this leaves the caller's list as it
    // was.
    outputPictures.clear();
    for (size_t i = 0; i < touched.size(); ++i) {
        const CompositorOutput &output = outputs[size_t(touched[i])];
        const QRect part = output.logical & area;
        Bitmap pixels;
        pixels.depth = 24;
        // Each output keeps its own scale here: a 100 by 100 part is 150 by 150 on an output at
        // 1.5, though the joint picture is 200 by 200 if another touched output is at 2.
        pixels.pixels = composeLayout({placed[i]}, part, output.scale());
        outputPictures.push_back({output.name, part, std::move(pixels)});
    }
    return composeLayout(placed, area, scale);
}

Pixels captureLayout(CompositorCapture &capture, const QRect &area, bool withPointer)
{
    std::vector<OutputPicture> unused;
    return captureLayoutAndOutputs(capture, area, withPointer, unused);
}

namespace {

// Outputs at -1920,0 (1920x1080) and 0,0 (2560x1440) unite to a 4480x1440 rectangle at -1920,0.
// Without outputs it stays null.
QRect layoutRect(const std::vector<CompositorOutput> &outputs)
{
    QRect whole;
    for (const CompositorOutput &output : outputs)
        whole |= output.logical;
    return whole;
}

Bitmap asBitmap(Pixels pixels)
{
    Bitmap bitmap;
    bitmap.depth = 24;
    bitmap.pixels = std::move(pixels);
    return bitmap;
}

} // namespace

WaylandDesktop::WaylandDesktop(std::unique_ptr<CompositorCapture> capture, std::unique_ptr<CompositorWindows> windows)
    : m_capture(std::move(capture)), m_windows(std::move(windows))
{
}

QPoint WaylandDesktop::layoutOrigin()
{
    return layoutRect(m_capture->outputs()).topLeft();
}

QRect WaylandDesktop::wholeRect()
{
    return QRect(QPoint(0, 0), layoutRect(m_capture->outputs()).size());
}

std::vector<Monitor> WaylandDesktop::monitors()
{
    const std::vector<CompositorOutput> outputs = m_capture->outputs();
    const QPoint origin = layoutRect(outputs).topLeft();
    std::vector<Monitor> list;
    // The first output counts as the primary, as in primarySize() and grabPrimary().
    for (size_t i = 0; i < outputs.size(); ++i)
        list.push_back({outputs[i].name, outputs[i].logical.translated(-origin), i == 0});
    return list;
}

Bitmap WaylandDesktop::grabArea(const QRect &area, bool withPointer)
{
    return asBitmap(captureLayout(*m_capture, area.translated(layoutOrigin()), withPointer));
}

Bitmap WaylandDesktop::grab(const QRect &area)
{
    return grabArea(area, false);
}

Bitmap WaylandDesktop::grabWithPointer(const QRect &area)
{
    return grabArea(area, true);
}

Bitmap WaylandDesktop::grabFrozen(const QRect &area, bool withPointer, std::vector<OutputPicture> &outputs)
{
    const QPoint origin = layoutOrigin();
    Bitmap bitmap = asBitmap(captureLayoutAndOutputs(*m_capture, area.translated(origin), withPointer, outputs));
    // The parts come back in layout coordinates; the same origin that was added to area is taken
    // off again.
    for (OutputPicture &output : outputs)
        output.logical.translate(-origin);
    return bitmap;
}

QRect WaylandDesktop::windowRect(quint32 window, WindowFrame frame)
{
    if (!m_windows)
        throw Failure(QStringLiteral("A window cannot be chosen on this desktop"));
    const std::vector<CompositorOutput> outputs = m_capture->outputs();
    const QRect whole = layoutRect(outputs);
    // A window partly off the layout is cut to what shows; one wholly outside leaves an empty
    // rectangle and throws below.
    const QRect rect = m_windows->windowRect(window, frame == WindowFrame::Included) & whole;
    if (rect.isEmpty())
        throw Failure(QStringLiteral("The window %1 is not on the screen").arg(window));
    return rect.translated(-whole.topLeft());
}

std::vector<QRect> WaylandDesktop::windowsTopFirst(WindowFrame frame)
{
    if (!m_windows)
        return {};
    const QRect whole = layoutRect(m_capture->outputs());
    std::vector<QRect> shown;
    // Windows outside the layout drop out and the rest keep their order, so positions here need
    // not match those in the source's list.
    for (const QRect &window : m_windows->windowsTopFirst(frame == WindowFrame::Included))
        if (const QRect onLayout = window & whole; !onLayout.isEmpty())
            shown.push_back(onLayout.translated(-whole.topLeft()));
    return shown;
}

quint32 WaylandDesktop::activeWindow()
{
    if (!m_windows)
        throw Failure(QStringLiteral("The active window cannot be told on this desktop"));
    return m_windows->activeWindow();
}

void WaylandDesktop::drawPointer(Pixels &, QPoint)
{
    // The compositor draws it into the copy itself (grabWithPointer).
    throw Failure(QStringLiteral("The pointer is drawn by the compositor, into the capture itself"));
}

QString WaylandDesktop::protocolName() const
{
    return copyProtocolName(m_capture->protocol());
}

QSize WaylandDesktop::primarySize()
{
    const std::vector<CompositorOutput> outputs = m_capture->outputs();
    if (outputs.empty())
        return {};
    const CompositorOutput &primary = outputs.front();
    // Fractions are cut as composeLayout() cuts them: 1707 logical pixels at 1.5 give 2560, not
    // 2561.
    return layoutPictureSize(primary.logical, primary.scale());
}

Pixels WaylandDesktop::grabPrimary()
{
    const std::vector<CompositorOutput> outputs = m_capture->outputs();
    if (outputs.empty())
        throw notCaptured(QStringLiteral("the compositor shows no output"));
    // This rectangle is already in layout coordinates, so it must not go through grabArea(), which
    // would add the origin again.
    return captureLayout(*m_capture, outputs.front().logical, false);
}
