// What the command line captures from the desktop: a monitor or all of them, a
// rectangle of it, a window, or a rectangle the user drags on a frozen copy.
#include "app/cli/CaptureSource.h"

#include "core/Failure.h"

#include <cmath>
#include <variant>

namespace {

// The chosen monitor (or the whole desktop), and -g placed on it.
QRect monitorArea(Desktop &desktop, const CaptureRequest &request)
{
    const auto chosen = chooseMonitor(desktop.monitors(), desktop.wholeRect(), request.monitor);
    if (const auto *problem = std::get_if<QString>(&chosen))
        throw Failure(*problem);
    const QRect area = std::get<QRect>(chosen);
    if (area.isEmpty())
        throw Failure(QStringLiteral("%1 has no pixels").arg(monitorLabel(request.monitor)));
    if (!request.geometry)
        return area;
    if (const auto problem = geometryProblem(*request.geometry, area.size(), monitorLabel(request.monitor)))
        throw Failure(*problem);
    return request.geometry->translated(area.topLeft());
}

QRect windowArea(Desktop &desktop, const WindowChoice &window, WindowFrame frame)
{
    const quint32 id = window.kind == WindowChoice::Kind::Active ? desktop.activeWindow() : window.id;
    return desktop.windowRect(id, frame);
}

Bitmap pickedByTheDesktop(Desktop &desktop, const CaptureRequest &request)
{
    if (std::optional<Bitmap> picked = desktop.pickInteractively())
        return std::move(*picked);
    (void)request;
    throw Failure(QStringLiteral("-w/--window is not available on this desktop: it lets no program choose a window"));
}

} // namespace

QRect onTheDesktop(const QRect &chosen, QSize frozen, const QRect &area)
{
    if (frozen == area.size() || frozen.isEmpty())
        return chosen.translated(area.topLeft());
    const double across = double(area.width()) / frozen.width();
    const double down = double(area.height()) / frozen.height();
    const int left = int(std::floor(chosen.x() * across));
    const int top = int(std::floor(chosen.y() * down));
    const int right = int(std::ceil((chosen.x() + chosen.width()) * across));
    const int bottom = int(std::ceil((chosen.y() + chosen.height()) * down));
    return QRect(left, top, right - left, bottom - top).translated(area.topLeft()) & area;
}

std::optional<QRect> plainArea(Desktop &desktop, const CaptureRequest &request)
{
    if (request.window || request.pointer || request.select)
        return std::nullopt;
    return monitorArea(desktop, request);
}

Bitmap captureFromDesktop(Desktop &desktop, const CaptureRequest &request, const AreaSelector &select,
                          const AreaCut &cut, const Desktop::RowsArrived &arrived)
{
    // Said before anything is captured: the desktop may ask the user for each picture.
    if (request.pointer)
        if (const auto problem = desktop.pointerProblem())
            throw Failure(*problem);
    if (request.window) {
        const std::optional<quint32> id = request.window->kind == WindowChoice::Kind::Active
                                              ? std::nullopt
                                              : std::optional<quint32>(request.window->id);
        if (std::optional<Bitmap> own = desktop.grabOwnWindow(id, request.windowFrame, request.pointer))
            return std::move(*own);
    }
    if (request.window && desktop.keepsWindowsToItself())
        return pickedByTheDesktop(desktop, request);
    const QRect area = request.window ? windowArea(desktop, *request.window, request.windowFrame)
                                     : monitorArea(desktop, request);
    if (arrived && !request.pointer && !request.select)
        return desktop.grabInBands(area, arrived);
    if (!request.select)
        return request.pointer ? desktop.grabWithPointer(area) : desktop.grab(area);
    std::vector<OutputPicture> outputs;
    Bitmap bitmap = desktop.grabFrozen(area, request.pointer, outputs);
    // The frozen copy is shown where the monitor is, in the device pixels it was taken
    // in: on a layout of logical pixels, its corner at the copy's own scale.
    const double scale = area.width() > 0 ? double(bitmap.width()) / area.width() : 1.0;
    const QRect shown(qRound(area.x() * scale), qRound(area.y() * scale), bitmap.width(), bitmap.height());
    // The windows as they stood when the copy was taken, placed on the copy in its pixels.
    std::vector<QRect> windows;
    for (const QRect &window : desktop.windowsTopFirst(request.windowFrame))
        windows.push_back(QRect(qRound(window.x() * scale), qRound(window.y() * scale), qRound(window.width() * scale),
                                qRound(window.height() * scale))
                              .translated(-shown.topLeft()));
    const std::optional<QRect> chosen = select(bitmap, shown, windows, area, outputs);
    if (!chosen)
        throw SelectionCancelled{};
    return cut(bitmap, *chosen, bitmap.depth);
}
