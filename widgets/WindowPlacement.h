// A window's outer size and place, held while the window system settles it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Keeps a window at an outer size and place while the window system settles it. A window
// manager's frame is only known once the window is on the screen, and the manager may
// place the window by its own rules first, so the size and place are applied again each
// time the window system answers (shown, moved, resized, state changed, frame extents
// reported) while the window is in its normal state. It ends by itself once the window
// stands where wanted with its frame known (at once where no window manager adds one),
// when the window is made full-screen or the like after having been normal, and, if
// asked, when the window is hidden; the next command that changes the window ends it
// with stop().
class WindowPlacement : public QObject {
public:
    // The outer top-left corner wanted for a window of the given outer size, asked at
    // each application.
    using Where = std::function<QPoint(QSize outer)>;
    // What the size held is: the outer one, frame included, or the client area's.
    enum class Size { Outer, Client };

    explicit WindowPlacement(QWidget *window);
    ~WindowPlacement() override;

    void start(QSize outer, Where where, bool endWhenHidden);
    // As start(), from the window's next show on.
    void startWhenShown(QSize size, Size kind, Where where, bool endWhenHidden);
    void stop();
    bool isActive() const { return m_state != State::Idle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State { Idle, WaitingForShow, Active };
    bool normal() const;
    void watchFrame();
    void apply();

    QWidget *m_window;
    std::unique_ptr<QObject> m_frameWatch; // while active
    State m_state = State::Idle;
    QSize m_size;
    Size m_kind = Size::Outer;
    Where m_where;
    bool m_endWhenHidden = false;
    bool m_seenNormal = false;
    int m_applications = 0;
};

// Gives a window its outer size and its place when it is first shown: centred on the
// primary screen, or with its outer top-left corner at *at where the whole window fits
// there, moved in as far as it must otherwise. A window of a fixed size keeps a fixed
// size, the one that gives it that outer size. Ends when the window is first hidden
// again; the placement belongs to the window.
WindowPlacement *placeWhenFirstShown(QWidget *window, QSize outer,
                                     std::optional<QPoint> at = std::nullopt);
// As placeWhenFirstShown(), for a window whose client area has the given size, its frame
// centred on the primary screen.
WindowPlacement *placeClientWhenFirstShown(QWidget *window, QSize client);
