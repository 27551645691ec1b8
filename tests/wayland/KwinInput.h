// Test support on KWin: the tests' own pointer and keyboard through KWin's fake input
// (tests/support/KwinFakeInput.cpp, GLIMMORA_KWIN_INPUT), driven by the same lines as the
// virtual input on wlroots desktops. KWin offers the interface only to a program whose
// desktop file asks for it, once it has read the file (a moment after it appears): the
// file is written here, and the program started again until KWin lets it in.
#pragma once

#include "wayland/InputProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

class KwinInput : public InputProgram {
public:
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
            if (InputProgram::start(program))
                return true;
            stop();
            QTest::qWait(200);
        }
        return false;
    }
};
