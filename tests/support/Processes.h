// Test support: running other programs from a test.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <QTimer>

// How a program run ended: its exit status (-1 when it crashed, hung or never started)
// and what it wrote.
struct ProcessRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs process, set up by the caller, while this program's event loop keeps turning, so
// that it can answer what the other program asks of it (the clipboard, a portal).
inline ProcessRun runAlongside(QProcess &process, const QString &program, const QStringList &args,
                               int timeoutMs = 30000)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(program, args);
    loop.exec();
    ProcessRun run;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline ProcessRun runAlongside(const QString &program, const QStringList &args, int timeoutMs = 30000)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    return runAlongside(process, program, args, timeoutMs);
}

// Real pointer and keyboard input through xdotool; a failed run fails the test.
inline void xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    QVERIFY2(p.waitForFinished(10000), "xdotool did not finish");
    QCOMPARE(p.exitCode(), 0);
}

// The environment of an X11 session on the test's server, whatever session the test runs in.
inline QProcessEnvironment x11Session()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}
