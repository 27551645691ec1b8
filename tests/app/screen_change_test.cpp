// Screens change while the program runs (a monitor plugged in or out, a new resolution):
// every capture takes the primary screen as it is then.
#include "support/MainWindowFixture.h"
#include "support/RootPicture.h"

#include <QPushButton>
#include <QTest>

class ScreenChangeTest : public QObject {
    Q_OBJECT

    static QImage picture(const PictureSlot *slot) { return slot->bitmap() ? slot->bitmap()->pixels : QImage(); }

private slots:
    void captureFollowsTheScreensSize_data()
    {
        QTest::addColumn<QSize>("next");
        QTest::newRow("grown") << QSize(400, 300);
        QTest::newRow("shrunk") << QSize(40, 30);
        QTest::newRow("wider, lower") << QSize(300, 20);
    }
    void captureFollowsTheScreensSize()
    {
        QFETCH(QSize, next);
        MainWindowFixture w(makePattern(QSize(160, 120), 1));
        TForm1 &form = *w.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        const QImage now = makePattern(next, 2);
        w.fakes.screen.screenSize = next;
        w.fakes.screen.picture = now;
        form.cmdcap->click();
        QCOMPARE(w.fakes.messages.errors, QStringList());
        QCOMPARE(QSize(form.ScreenWidth, form.ScreenHeight), next);
        QVERIFY(samePixels(picture(form.Image1), now));
        QCOMPARE(form.Image1->pixelSize(), next);
        QVERIFY(samePixels(picture(form.Image3), now));

        // Area mode covers the new screen with the new capture.
        form.cmdareaClick();
        QCOMPARE(form.Image3->pixelSize(), next);
        QVERIFY(samePixels(picture(form.Image3), now));
    }
};

QTEST_MAIN(ScreenChangeTest)
#include "screen_change_test.moc"
