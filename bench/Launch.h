// Programs started by the benchmark and timed until their window is on the screen.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

struct Launch {
    double msToShown = 0;
    double peakMb = 0;
};

// A program started and the time from its start until a child of the root window titled
// title is viewable (0 when it never is within 20 seconds).
struct Started {
    std::unique_ptr<QProcess> process;
    double msToShown = 0;
};

Started startUntilShown(const QString &program, const QStringList &args, const QByteArray &title,
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Ends a started program and waits until the server has let go of its windows.
void endStarted(Started &started);

// Started until shown, then its peak memory read once it has painted and settled, and ended.
Launch launch(const QString &program, const QStringList &args, const QByteArray &title,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
