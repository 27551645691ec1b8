// Helpers that build windows from their layout tables: places, fonts, colours.
#pragma once

#include "core/Colors.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QWidget;

struct FontSpec {
    const char *family = "MS Sans Serif";
    int pixelHeight = 11; // character height, without internal leading
    bool bold = false;
    bool italic = false;
    TColor color = clBlack;
};

// Draws every window in the classic style, whose group frames and 3-D buttons this grey
// layout is made for.
void useProgramStyle();

// A font asked for by name; fontconfig supplies the nearest installed face.
QFont makeFont(const FontSpec &wanted);

// Narrows the face of a button's caption, keeping its character height, just as far as
// the caption needs to fit the room its fixed box leaves it: the faces that stand in for
// the designed one run wider than it in places.
void fitCaption(QAbstractButton *button);

// Sets a control's font and its text colour.
void applyFont(QWidget *widget, const FontSpec &wanted);

// A control's text colour, as its caption shows it.
[[nodiscard]] TColor fontColor(const QWidget *widget);
// Sets the colour of a control's text: its label, caption and typed text alike.
void setFontColor(QWidget *widget, TColor color);

// Sets a widget's background colour.
void applyBackground(QWidget *widget, TColor color);

// Sets a window's outer size (frame included) as far as the frame is known.
void setOuterSize(QWidget *window, int width, int height);

// Keeps a window at an outer size and place while the window system settles it. A window
// manager's frame is only known once the window is on the screen, and the manager may
// place the window by its own rules first, so the size and place are applied again each
// time the window system answers (shown, moved, resized, state changed, frame extents
// reported) while the window
// is in its normal state. It ends by itself once the window stands where wanted with its
// frame known (at once where no window manager adds one), when the window is made full-screen or the like after having been normal,
// and, if asked, when the window is hidden; the next command that changes the window
// ends it with stop().
class WindowPlacement : public QObject {
public:
    // The outer top-left corner wanted, asked at each application.
    using Where = std::function<QPoint()>;

    explicit WindowPlacement(QWidget *window);
    ~WindowPlacement() override;

    void start(QSize outer, Where where, bool endWhenHidden);
    // As start(), from the window's next show on.
    void startWhenShown(QSize outer, Where where, bool endWhenHidden);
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
    QSize m_outer;
    Where m_where;
    bool m_endWhenHidden = false;
    bool m_seenNormal = false;
    int m_applications = 0;
};

// The outer top-left corner that centres outer on the primary screen, or that stands at
// *at of the primary screen.
[[nodiscard]] QPoint placeOnPrimaryScreen(QSize outer, std::optional<QPoint> at = std::nullopt);

// Gives a window its outer size and its place when it is first shown: centred on the
// primary screen, or with its outer top-left corner at *at. Ends when the window is first
// hidden again; the placement belongs to the window.
WindowPlacement *placeWhenFirstShown(QWidget *window, QSize outer,
                                     std::optional<QPoint> at = std::nullopt);

// Fixed controls of a layout table. Labels wrap their text and stand at the top left of
// their box; a font given replaces the one the control would take from its parent.
QLabel *addLabel(QWidget *parent, const char *name, const QRect &place, const char *text,
                 const FontSpec *font = nullptr);
QGroupBox *addGroup(QWidget *parent, const char *name, const QRect &place, const char *caption,
                    const FontSpec *font = nullptr);

// Screen's logical resolution in pixels per inch.
int screenPixelsPerInch();
