// The window module's second entry: the command line's --select, shown on a frozen copy
// of the chosen monitor. The command line opens the module for it only.
#include "crop/FrozenPlacement.h"
#include "crop/SelectionWindow.h"
#include "core/Failure.h"
#include "platform/wayland/CompositorWindows.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/ModuleEntries.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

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
            const QRect own = screenDevicePixels(screen->geometry(), screen->devicePixelRatio(), options.screenPixels);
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

// The keys of the whole selection go to the window last pressed on, whichever of them the
// compositor gives the keyboard: the one on the focused output, or one focused by a click.
class KeysToPressedWindow : public QObject {
public:
    explicit KeysToPressedWindow(const std::vector<FrozenPart> &parts)
    {
        for (const FrozenPart &part : parts)
            part.window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            m_pressed = watched;
        else if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && m_pressed && watched != m_pressed) {
            QKeyEvent *key = static_cast<QKeyEvent *>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), quint16(key->count()));
            QCoreApplication::sendEvent(m_pressed, &copy);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QObject *m_pressed = nullptr;
};

// Where the compositor gives a new window the keyboard only on the focused output (sway),
// asks it for a window of ours until one has it: the frozen copy may stand on another
// output alone. Asked again while the windows are not yet in the compositor's tree.
void askForTheKeyboard(QObject *context)
{
    std::shared_ptr<CompositorWindows> windows = compositorWindows(QProcessEnvironment::systemEnvironment());
    if (!windows)
        return;
    auto *timer = new QTimer(context);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, windows, tries = 0]() mutable {
        bool focused = false;
        try {
            focused = windows->focusWindowOf(QCoreApplication::applicationPid());
        } catch (const Failure &) {
            focused = true; // no compositor to ask
        }
        if (focused || ++tries >= 50)
            timer->deleteLater();
    });
    timer->start();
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
    const KeysToPressedWindow keys(parts);
    for (const FrozenPart &part : parts)
        part.window->open(part.screen);
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        askForTheKeyboard(&loop);
    loop.exec();
    for (const FrozenPart &part : parts)
        part.window->hide();
    if (!finished || !finished->window->chosen())
        return std::optional<QRect>();
    return std::optional<QRect>(finished->placement.onCopy(*finished->window->chosen()) & frozen.pixels.rect());
}
