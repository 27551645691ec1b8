// The real save dialog in folders whose files cannot be read without waiting (named
// pipes, /proc): it lists them and stays responsive, and Esc cancels it; its places and
// columns show their entries whole.
#include "platform/desktop/DesktopDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sys/stat.h>
#include <unistd.h>

class SaveDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir user;

private slots:
    // The dialog as a new user with a long name meets it: Qt keeps its column widths from
    // one use to the next in the user's settings, and lists the home folder by its name.
    void initTestCase()
    {
        const QString home = user.filePath(QStringLiteral("margaret-fitzgerald-home"));
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user.filePath(QStringLiteral("config"))));
    }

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

    // At the size it opens with, the places and the detail columns show their entries
    // whole: a long home folder's name, a file's type and its date.
    void placesAndColumnsAreWideEnough()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Documents")));
        QFile file(dir.filePath(QStringLiteral("shot-from-last-week.bmp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DesktopSaveDialogs dialogs;
        SaveDialogSettings settings{QStringLiteral("bmp"), QStringLiteral("Bitmap|*.bmp"), dir.path(), true};
        bool listed = false;
        QStringList cut;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
            if (!details || !places || !details->model() || details->model()->rowCount(details->rootIndex()) < 2)
                return; // still listing the folder
            poll.stop();
            listed = true;
            QTest::qWait(200); // the columns take their widths from what is listed
            const QHeaderView *header = details->header();
            const QAbstractItemView *view = details; // what each column's entries need
            for (int column = 1; column < header->count(); ++column) {
                if (header->isSectionHidden(column))
                    continue;
                if (header->sectionSize(column) < view->sizeHintForColumn(column))
                    cut << QStringLiteral("column %1: %2 pixels for %3").arg(column).arg(header->sectionSize(column))
                               .arg(view->sizeHintForColumn(column));
                if (header->sectionViewportPosition(column) + header->sectionSize(column) > details->viewport()->width())
                    cut << QStringLiteral("column %1 runs past the view").arg(column);
            }
            if (places->viewport()->width() < places->sizeHintForColumn(0) || places->horizontalScrollBar()->isVisible())
                cut << QStringLiteral("places: %1 pixels for %2").arg(places->viewport()->width()).arg(places->sizeHintForColumn(0));
            dialog->reject();
        });
        poll.start(25);
        QCOMPARE(dialogs.run(nullptr, settings, dir.filePath(QStringLiteral("shot.bmp"))), std::nullopt);
        QVERIFY(listed);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // Where it is widened to the whole width of a small screen, its frame, where a window
    // manager draws one, stays on the screen too.
    void frameStaysOnTheScreen()
    {
        QTemporaryDir dir;
        DesktopSaveDialogs dialogs;
        SaveDialogSettings settings{QStringLiteral("bmp"), QStringLiteral("Bitmap|*.bmp"), dir.path(), true};
        QWidget owner;
        owner.resize(200, 100);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QTest::qWait(300); // the owner's frame, if any, is there
        bool seen = false;
        QRect frame, screen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            QTest::qWait(300); // the frame is drawn and the window placed
            seen = true;
            frame = dialog->frameGeometry();
            screen = dialog->screen()->geometry();
            dialog->reject();
        });
        poll.start(25);
        QCOMPARE(dialogs.run(&owner, settings, dir.filePath(QStringLiteral("shot.bmp"))), std::nullopt);
        QVERIFY(seen);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                        .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                        .arg(frame.height()).arg(screen.width()).arg(screen.height())));
    }
};

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
