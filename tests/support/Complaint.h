// Test support: how the program complains on its command line.
#pragma once

#include "support/Processes.h"

#include <QByteArray>
#include <QString>
#include <QTest>

// The run ended with status, wrote nothing to standard output, and one line to standard
// error, "glimmora: " and a message containing text.
inline void checkComplaint(const ProcessRun &run, int status, const QString &text)
{
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("glimmora: ") && run.err.count('\n') == 1, run.err.constData());
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(text), run.err.constData());
}
