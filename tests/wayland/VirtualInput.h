// Test support in a wlroots session: the tests' own pointer and keyboard
// (tests/support/VirtualInput.cpp, GLIMMORA_VIRTUAL_INPUT), driven a line at a time.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The tests' own pointer and keyboard, a line at a time.
class VirtualInput {
public:
    ~VirtualInput()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    bool start()
    {
        m_process.start(QStringLiteral(GLIMMORA_VIRTUAL_INPUT), QStringList());
        return m_process.waitForStarted(5000) && answered("ready");
    }

    // Returns once the compositor has the line's input.
    bool send(const QString &line)
    {
        m_process.write((line + QLatin1Char('\n')).toLatin1());
        return answered("done");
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
