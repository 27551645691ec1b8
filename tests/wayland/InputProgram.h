// Test support in a Wayland session: one of the tests' own input programs
// (tests/support/InputLines.h), started and driven a line at a time.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class InputProgram {
public:
    ~InputProgram() { stop(); }

    // Once the program says its devices are there.
    bool start(const QString &program)
    {
        m_process.start(program, QStringList());
        return m_process.waitForStarted(5000) && answered("ready");
    }

    // Returns once the compositor has the line's input.
    bool send(const QString &line)
    {
        m_process.write((line + QLatin1Char('\n')).toLatin1());
        return answered("done");
    }

    // Ends the program at the end of its input.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

private:
    bool answered(const char *word)
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return false;
        return m_process.readLine().trimmed() == word;
    }

    QProcess m_process;
};
