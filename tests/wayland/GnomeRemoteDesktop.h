// Input on GNOME Shell through org.gnome.Mutter.RemoteDesktop: one session of our own,
// stopped with the object (left running, it keeps the shell's input in a later test).
// The shell shows a remote desktop's indicator in its top bar for at least five seconds:
// the object waits them out, so that the tests after it see the top bar as it was.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QVariantList>

class GnomeRemoteDesktop {
public:
    GnomeRemoteDesktop() = default;
    GnomeRemoteDesktop(const GnomeRemoteDesktop &) = delete;
    GnomeRemoteDesktop &operator=(const GnomeRemoteDesktop &) = delete;
    ~GnomeRemoteDesktop()
    {
        if (m_session.isEmpty())
            return;
        call(QStringLiteral("Stop"), {});
        constexpr qint64 indicatorShownMs = 5000 + 1000;
        if (m_running.elapsed() < indicatorShownMs)
            QTest::qWait(int(indicatorShownMs - m_running.elapsed()));
    }

    bool start()
    {
        QDBusMessage create = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"));
        const QDBusMessage created = QDBusConnection::sessionBus().call(create);
        if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty())
            return false;
        m_session = created.arguments().first().value<QDBusObjectPath>().path();
        m_running.start();
        // The shell adds the session's keyboard and pointer to the seat with their first
        // event, and hands that event to no program: none has the new device yet (the
        // shell's own dialogs take it). A Shift pressed and a motion by nothing bring both
        // in now, before any program under test starts, as a real keyboard and mouse are
        // there from the start.
        constexpr quint32 keyShift = 0xffe1;
        return call(QStringLiteral("Start"), {}) && press(keyShift)
               && call(QStringLiteral("NotifyPointerMotionRelative"), {0.0, 0.0});
    }

    // A key pressed and released, by its X keysym.
    bool press(quint32 keysym)
    {
        return call(QStringLiteral("NotifyKeyboardKeysym"), {keysym, true})
               && call(QStringLiteral("NotifyKeyboardKeysym"), {keysym, false});
    }

    // One of the session's methods (NotifyPointerButton, NotifyPointerMotionRelative…).
    bool call(const QString &method, const QVariantList &args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                                                              m_session,
                                                              QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"),
                                                              method);
        message.setArguments(args);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
        if (reply.type() != QDBusMessage::ReplyMessage)
            qWarning("%s failed: %s", qPrintable(method), qPrintable(reply.errorMessage()));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    QString m_session;
    QElapsedTimer m_running; // since the session was made
};
