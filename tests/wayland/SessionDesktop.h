// Test support in a Wayland session: which desktop the runner started (tests/with-sway,
// with-gnome, with-kwin), its own screenshot tool's picture of it, and its background.
#pragma once

#include "wayland/SwayOutputs.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>

enum class SessionDesktop { Sway, Gnome, Kwin };

inline SessionDesktop sessionDesktop()
{
    const QByteArray name = qgetenv("GLIMMORA_TEST_DESKTOP");
    if (name == "gnome")
        return SessionDesktop::Gnome;
    if (name == "kwin")
        return SessionDesktop::Kwin;
    return SessionDesktop::Sway;
}

// Whether GNOME Shell lays its monitors out in physical pixels, as its display
// configuration says (layout-mode 2; fractional scaling off, the default).
inline bool gnomeLayoutIsPhysical()
{
    if (sessionDesktop() != SessionDesktop::Gnome)
        return false;
    const QString service = QStringLiteral("org.gnome.Mutter.DisplayConfig");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/DisplayConfig"), service,
                                       QStringLiteral("GetCurrentState")),
        QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() >= 4
           && qdbus_cast<QVariantMap>(reply.arguments().at(3)).value(QStringLiteral("layout-mode")).toUInt() == 2;
}

// The desktop's outputs: swaymsg's on sway, Qt's screens elsewhere (the primary first; as
// many as the runner was given with --outputs). The scale is the output's pixels to one
// of the layout: on GNOME's physical layout 1 whatever scale the output draws at.
inline QList<Output> sessionOutputs()
{
    if (sessionDesktop() == SessionDesktop::Sway)
        return outputs();
    const bool physical = gnomeLayoutIsPhysical();
    QList<Output> list;
    for (const QScreen *screen : QGuiApplication::screens())
        list.push_back({screen->name(), screen->geometry(), physical ? 1.0 : screen->devicePixelRatio()});
    return list;
}

// The layout's bounding rectangle, as the desktop reports the outputs.
inline QRect layoutRect()
{
    QRect whole;
    for (const Output &o : sessionOutputs())
        whole |= o.rect;
    return whole;
}

// An input line with its "move X Y" taken from output's top-left corner, as the virtual
// pointer is moved: to a point of the whole layout.
inline QString onOutput(const QString &line, const Output &output)
{
    if (!line.startsWith(QLatin1String("move ")))
        return line;
    const QRect layout = layoutRect();
    const QStringList xy = line.split(QLatin1Char(' '));
    return QStringLiteral("move %1 %2 %3 %4")
        .arg(output.rect.x() - layout.x() + xy[1].toInt())
        .arg(output.rect.y() - layout.y() + xy[2].toInt())
        .arg(layout.width())
        .arg(layout.height());
}

// Runs a screenshot tool that writes its picture to the file named in args; false, with
// what the tool said, where it fails.
inline bool screenshotToolWrote(const QString &program, const QStringList &args)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), tool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The desktop's own tool's picture of the whole desktop: grim on sway, gnome-screenshot on
// GNOME, Spectacle on KWin (each as the desktop lets it, without a dialog). KDE's portal
// always pictures the pointer, and so does Spectacle's picture here.
inline QImage referenceDesktop()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("reference.png"));
    bool wrote = false;
    switch (sessionDesktop()) {
    case SessionDesktop::Sway:
        wrote = screenshotToolWrote(QStringLiteral("grim"), {file});
        break;
    case SessionDesktop::Gnome:
        wrote = screenshotToolWrote(QStringLiteral("gnome-screenshot"), {QStringLiteral("-f"), file});
        break;
    case SessionDesktop::Kwin:
        wrote = screenshotToolWrote(QStringLiteral("spectacle"), {QStringLiteral("-b"), QStringLiteral("-n"),
                                                                   QStringLiteral("-f"), QStringLiteral("-p"),
                                                                   QStringLiteral("-o"), file});
        break;
    }
    return wrote ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
}

// Spectacle's picture of the screen under the pointer, at that screen's own scale, the
// pointer in (KWin only).
inline QImage referenceScreenUnderPointer()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    if (!screenshotToolWrote(QStringLiteral("spectacle"), {QStringLiteral("-b"), QStringLiteral("-n"), QStringLiteral("-m"),
                                                            QStringLiteral("-p"), QStringLiteral("-o"), file}))
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// GNOME's top bar shows a clock, which may turn between two pictures: where a picture
// at origin (in the desktop's picture) covers the clock, that part is painted over, in
// a copy, the same way for every picture compared.
inline QImage withoutClock(const QImage &picture, QPoint origin = {})
{
    if (sessionDesktop() != SessionDesktop::Gnome || picture.isNull())
        return picture;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1;
    // (On the physical layout the primary's rectangle is its pixels already.)
    const double across = gnomeLayoutIsPhysical() ? 1 : scale;
    const int width = screen ? qRound(screen->geometry().width() * across) : picture.width();
    const QRect clock(width / 2 - qRound(120 * scale), 0, qRound(240 * scale), qRound(32 * scale));
    QImage copy = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&copy);
    painter.fillRect(clock.translated(-origin), Qt::black);
    return copy;
}
