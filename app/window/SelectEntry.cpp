// The window module's second entry: the command line's --select, shown on a frozen copy
// of the chosen monitor. The command line opens the module for it only.
#include "crop/FrozenPlacement.h"
#include "crop/SelectionWindow.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/ModuleEntries.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A screen's rectangle in device pixels, as the frozen copy's monitor is given.
QRect devicePixels(const QScreen *screen)
{
    const qreal ratio = screen->devicePixelRatio();
    const QRect g = screen->geometry();
    return QRect(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio), qRound(g.height() * ratio));
}

// One frozen window, over one screen or the whole monitor, and where its picture lies in
// the frozen copy.
struct FrozenPart {
    std::unique_ptr<SelectionWindow> window;
    FrozenPlacement placement;
    QScreen *screen = nullptr; // full-screen on it, where the part is an output's own picture
};

// Where the outputs each have a scale of their own: each output's own picture, full-screen
// on the screen Qt names after it, its device pixels mapped onto the copy's. The copy
// covers the outputs' parts, at its own scale.
std::vector<FrozenPart> outputParts(const Bitmap &frozen, const SelectionOptions &options)
{
    QRect covered;
    for (const OutputPicture &output : options.outputs)
        covered |= output.logical;
    std::vector<FrozenPart> parts;
    if (covered.isEmpty())
        return parts;
    const qreal copyScale = qreal(frozen.width()) / covered.width();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const OutputPicture &output : options.outputs) {
        const auto screen = std::find_if(screens.begin(), screens.end(),
                                         [&](const QScreen *s) { return s->name() == output.name; });
        if (screen == screens.end() || output.logical.isEmpty() || output.pixels.isEmpty())
            continue;
        FrozenPart part;
        part.placement = FrozenPlacement::of(output.logical, output.pixels.width(), covered, copyScale);
        part.screen = *screen;
        SelectionOptions onPart = options;
        onPart.outputs.clear();
        onPart.windows.clear();
        for (const QRect &window : options.windows) {
            const QRect mine = part.placement.onPicture(window) & output.pixels.pixels.rect();
            if (!mine.isEmpty())
                onPart.windows.push_back(mine);
        }
        const QRect shown = part.placement.onCopy(output.pixels.pixels.rect());
        part.window = std::make_unique<SelectionWindow>(output.pixels, shown, onPart);
        parts.push_back(std::move(part));
    }
    return parts;
}

// The frozen copy's parts. On Wayland no window can be placed over several outputs: a
// monitor that spans them (the whole desktop) is shown as one full-screen window on
// each output, with that output's part of the copy, or its own picture where the outputs
// have scales of their own. Elsewhere one window covers it.
std::vector<FrozenPart> frozenParts(const Bitmap &frozen, const QRect &monitor, const SelectionOptions &options)
{
    std::vector<FrozenPart> parts;
    if (!options.outputs.empty())
        parts = outputParts(frozen, options);
    if (parts.empty() && QGuiApplication::platformName() == QLatin1String("wayland")) {
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QRect own = devicePixels(screen);
            const QRect part = own & monitor;
            if (part.isEmpty() || part == monitor)
                continue;
            Bitmap piece;
            piece.depth = frozen.depth;
            piece.pixels = frozen.pixels.copy(part.translated(-monitor.topLeft()));
            // The windows on this part, placed on its own piece of the copy.
            const QPoint offset = part.topLeft() - monitor.topLeft();
            SelectionOptions onPart = options;
            for (QRect &window : onPart.windows)
                window.translate(-offset);
            FrozenPart frozenPart;
            frozenPart.window = std::make_unique<SelectionWindow>(piece, part, onPart);
            frozenPart.placement.origin = offset;
            parts.push_back(std::move(frozenPart));
        }
        if (parts.size() < 2)
            parts.clear();
    }
    if (parts.empty()) {
        FrozenPart whole;
        whole.window = std::make_unique<SelectionWindow>(frozen, monitor, options);
        parts.push_back(std::move(whole));
    }
    return parts;
}

} // namespace

OrFailure<std::optional<QRect>> glimmora_window_select(int argc, char *argv[], const Bitmap &frozen,
                                                       const QRect &monitor, const SelectionOptions &options)
{
    if (const auto why = displayProblem(probeDisplay(QProcessEnvironment::systemEnvironment())))
        return Failure(*why);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    SelectionOptions shown = options;
    // The benchmark's comparison: the same window repainting the whole copy on each move.
    shown.redrawWhole = qEnvironmentVariableIsSet("GLIMMORA_SELECT_REDRAW_WHOLE");
    std::vector<FrozenPart> parts = frozenParts(frozen, monitor, shown);
    // The first window the user finishes on decides, for all of them.
    const FrozenPart *finished = nullptr;
    QEventLoop loop;
    for (const FrozenPart &part : parts)
        QObject::connect(part.window.get(), &SelectionWindow::finished, &loop, [&finished, &loop, &part] {
            if (!finished)
                finished = &part;
            loop.quit();
        });
    for (const FrozenPart &part : parts)
        part.window->open(part.screen);
    loop.exec();
    for (const FrozenPart &part : parts)
        part.window->hide();
    if (!finished || !finished->window->chosen())
        return std::optional<QRect>();
    return std::optional<QRect>(finished->placement.onCopy(*finished->window->chosen()) & frozen.pixels.rect());
}
