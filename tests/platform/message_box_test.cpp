// The real message and error boxes on an X server of their own, run with and without a
// window manager: each stands centred on the primary screen once it has its final size,
// for short texts and long ones, and its title bar offers the close box only.
#include "platform/desktop/DesktopDialogs.h"
#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

enum class Kind { Information, Confirmation, Error };

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The box's outer rectangle as the X server has it: a window manager's frame, or the box
// itself when there is none.
QRect outerOnServer(const QWidget *box)
{
    xcb_connection_t *c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t top = xcb_window_t(box->winId());
    for (;;) {
        auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!tree)
            return {};
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (!geometry)
        return {};
    const QRect outer(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                      geometry->height + 2 * geometry->border_width);
    free(geometry);
    return outer;
}

bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
}

// What the window manager lets the user do with the box, as it announces it.
QString allowedActions(const QWidget *box)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(box->winId()),
                                         QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// The Motif hints the box gives the window manager: flags, functions, decorations.
QList<uint> motifHints(const QWidget *box)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(box->winId()),
                                         QStringLiteral("_MOTIF_WM_HINTS")});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('='), 1);
    QList<uint> values;
    for (const QString &v : out.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << v.trimmed().toUInt(nullptr, 16);
    return values;
}

bool centredOn(const QRect &outer, const QRect &screen)
{
    return !outer.isEmpty() && qAbs(outer.center().x() - screen.center().x()) <= 1
           && qAbs(outer.center().y() - screen.center().y()) <= 1;
}

const QString kShort = QStringLiteral("You chose cancel. Nothing was done. ");
const QString kLong = QStringLiteral(
    "The image could not be handed to the painting program, because the program was not found "
    "where it was looked for. Check that it is installed in the directory the program looks in, "
    "and that the directory can be read. The picture has been kept, so nothing of it is lost: "
    "you can save it as a bitmap or as a JPEG file, print it, or try again once the painting "
    "program is in its place. This text runs long on purpose, so that the box wraps it within "
    "half the width of the screen and grows downwards when it is shown.");

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Glimmora")); }

    void centredOnceItHasItsSize_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::newRow("information, short") << Kind::Information << kShort << "Information" << int(QMessageBox::Information);
        QTest::newRow("information, long") << Kind::Information << kLong << "Information" << int(QMessageBox::Information);
        QTest::newRow("confirmation, short") << Kind::Confirmation << kShort << "Confirm" << int(QMessageBox::Question);
        QTest::newRow("confirmation, long") << Kind::Confirmation << kLong << "Confirm" << int(QMessageBox::Question);
        QTest::newRow("error, short") << Kind::Error << QStringLiteral("Cannot create file /x.bmp.") << "Glimmora"
                                      << int(QMessageBox::Critical);
        QTest::newRow("error, long") << Kind::Error << kLong << "Glimmora" << int(QMessageBox::Critical);
    }

    void centredOnceItHasItsSize()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const bool managed = windowManagerRuns();
        bool seen = false;
        whenModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), title);
            QCOMPARE(box->text(), text);
            QCOMPARE(int(box->icon()), icon);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().first(), box->button(QMessageBox::Ok));
            QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Ok));
            QCOMPARE(box->escapeButton(), box->button(QMessageBox::Ok));
            // Captioned "OK" on every desktop; GNOME's theme would make it "&OK".
            QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            QVERIFY(label->width() <= screen.width() / 2);
            // Where the box comes to rest once the server has it, frame and all.
            QRect settled;
            auto atRest = [&] {
                const QRect before = outerOnServer(box);
                QTest::qWait(300);
                settled = outerOnServer(box);
                return !settled.isEmpty() && settled == before;
            };
            QTRY_VERIFY_WITH_TIMEOUT(atRest(), 5000);
            QVERIFY2(centredOn(settled, screen), qPrintable(QStringLiteral("outer %1,%2 %3x%4")
                                                                .arg(settled.x()).arg(settled.y())
                                                                .arg(settled.width()).arg(settled.height())));
            // The title bar asked for: the close box, no minimise or maximise button.
            enum : uint { FunctionsGiven = 1, DecorationsGiven = 2, All = 1, Minimize = 8, Maximize = 16,
                          Close = 32, MinimizeButton = 32, MaximizeButton = 64 };
            const QList<uint> hints = motifHints(box);
            QCOMPARE(hints.size(), 5);
            QCOMPARE(hints[0] & (FunctionsGiven | DecorationsGiven), uint(FunctionsGiven | DecorationsGiven));
            QCOMPARE(hints[1] & (All | Minimize | Maximize | Close), uint(Close));
            QCOMPARE(hints[2] & (All | MinimizeButton | MaximizeButton), 0u);
            if (managed) {
                QVERIFY(settled.height() > box->height()); // the frame is counted
                // Openbox keeps minimising for every dialog whatever it is asked; the
                // rest of what it allows follows the box.
                const QString actions = allowedActions(box);
                QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
                QVERIFY2(!actions.contains(QLatin1String("MAXIMIZE")), qPrintable(actions));
            }
            box->button(QMessageBox::Ok)->click();
        });
        DesktopMessages messages;
        switch (kind) {
        case Kind::Information: messages.information(text); break;
        case Kind::Confirmation: messages.confirmation(text); break;
        case Kind::Error: messages.error(text); break;
        }
        QVERIFY(seen);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
