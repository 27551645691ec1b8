// The real save dialog in folders whose files cannot be read without waiting (named
// pipes, /proc): it lists them and stays responsive, and Esc cancels it.
#include "platform/DesktopDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

class SaveDialogTest : public QObject {
    Q_OBJECT

private slots:
    void listsAnyFolderWithoutWaiting_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("named pipes") << QString();
        QTest::newRow("/proc") << QStringLiteral("/proc");
        QTest::newRow("/proc/self") << QStringLiteral("/proc/self");
    }

    void listsAnyFolderWithoutWaiting()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        if (folder.isEmpty()) {
            folder = dir.path();
            // Pipes nobody writes to: opening one for reading waits for a writer.
            for (const char *name : {"pipe", "picture.bmp", "notes.txt"})
                QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QString::fromLatin1(name))).constData(), 0600), 0);
        } else if (::geteuid() != 0) {
            QSKIP("the kernel's files in /proc that wait are readable by root only");
        }
        DesktopSaveDialogs dialogs;
        SaveDialogSettings settings{QStringLiteral("bmp"), QStringLiteral("Bitmap|*.bmp"), folder, true};

        // The window's thread keeps running: a heartbeat counts while the dialog lists
        // the folder, then Esc closes it.
        int beats = 0;
        bool listed = false;
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            ++beats;
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || beats < 20)
                return;
            listed = dialog->directory().absolutePath() == QDir(folder).absolutePath();
            heartbeat.stop();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        heartbeat.start(25);
        const std::optional<QString> chosen = dialogs.run(nullptr, settings, folder + QStringLiteral("/shot.bmp"));
        QCOMPARE(chosen, std::nullopt);
        QVERIFY(listed);
        QVERIFY(beats >= 20);
    }
};

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
