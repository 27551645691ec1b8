// Test support on KWin: the tests' own pointer and keyboard through KWin's fake input
// (tests/support/KwinFakeInput.cpp, GLIMMORA_KWIN_INPUT), driven by the same lines as the
// virtual input on wlroots desktops. KWin offers the interface only to a program whose
// desktop file asks for it, once it has read the file (a moment after it appears): the
// file is written here, and the program started again until KWin lets it in.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

class KwinInput {
public:
    ~KwinInput() { stop(); }

    bool start()
    {
        const QString program = QFileInfo(QStringLiteral(GLIMMORA_KWIN_INPUT)).canonicalFilePath();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QFile entry(folder + QStringLiteral("/glimmora-test-kwin-input.desktop"));
        const QByteArray text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Input\nExec=%1\n"
                                               "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
                                    .arg(program)
                                    .toUtf8();
        if (!QDir().mkpath(folder) || !entry.open(QIODevice::WriteOnly) || entry.write(text) != text.size())
            return false;
        entry.close();
        for (int tries = 0; tries < 100; ++tries) {
            m_process.start(program, QStringList());
            if (m_process.waitForStarted(5000) && answered("ready"))
                return true;
            stop();
            QTest::qWait(200);
        }
        return false;
    }

    // Returns once KWin has the line's input.
    bool send(const QString &line)
    {
        m_process.write((line + QLatin1Char('\n')).toLatin1());
        return answered("done");
    }

private:
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    bool answered(const char *word)
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return false;
        return m_process.readLine().trimmed() == word;
    }

    QProcess m_process;
};
