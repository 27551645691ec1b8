// KWin's own screenshot interface, org.kde.KWin.ScreenShot2: the workspace, one screen
// or one window as KWin draws it, without a dialog, the pixels handed over a pipe. KWin
// answers only a program whose installed desktop file asks for the interface (KwinGrant.h).
#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

// Thrown when KWin does not let this program use the interface.
struct KwinRefused {
    QString why;
};

class KwinScreenshot {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    explicit KwinScreenshot(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                            std::chrono::milliseconds timeout = defaultTimeout);

    // Whether KWin offers the interface on bus.
    [[nodiscard]] static bool offered(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // The desktop file that lets this program (the running executable) use the
    // interface, where KWin offers it on bus; nothing otherwise.
    [[nodiscard]] static std::optional<QString> grant(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Why KWin refuses the interface to this program, asking it for one pixel; nothing
    // when it grants it. Throws Failure when that pixel cannot be had for another reason.
    [[nodiscard]] std::optional<QString> refusal();

    // The whole workspace, at the scale of its sharpest screen.
    [[nodiscard]] QImage workspace(bool pointer);
    // One screen by its name, at its own scale.
    [[nodiscard]] QImage screen(const QString &name, bool pointer);
    // The active window, with its frame where frame is set. Throws Failure when KWin
    // names none.
    [[nodiscard]] QImage activeWindow(bool frame, bool pointer);
    // An X window of XWayland by its id, the same way; nothing where KWin knows no window
    // of that id.
    [[nodiscard]] std::optional<QImage> window(quint32 id, bool frame, bool pointer);

private:
    // Calls method with arguments, the options and the write end of a pipe, and reads
    // the picture KWin writes to it. Throws KwinRefused when KWin does not let us,
    // UnknownWindow where it knows no window of the id given, Failure otherwise.
    QImage capture(const QString &method, QVariantList arguments, const QVariantMap &options);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
};
