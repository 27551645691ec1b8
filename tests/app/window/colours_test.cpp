// The marks that are not captions keep the system's button-text colour whatever colour a
// window gives its captions: scroll-bar arrows in the main window (red captions) and in
// More Software (maroon and navy), and the dot of the add-text dialog's colour choices.
#include "app/window/MainWindow.h"
#include "crop/AddTextDialog.h"
#include "info/MoreSoftwareWindow.h"
#include "support/MainWindowFixture.h"
#include "support/NamedChild.h"
#include "widgets/GlyphButton.h"
#include "widgets/ProgramStyle.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// Pixels of picture (within part) in color or near it: smoothed text has few pixels of
// its exact colour.
int pixelsOf(const QImage &picture, TColor color, const QRect &part = {})
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const QRect area = part.isNull() ? p.rect() : part & p.rect();
    const QColor wanted = toQColor(color);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = p.pixelColor(x, y);
            n += std::abs(c.red() - wanted.red()) <= 48 && std::abs(c.green() - wanted.green()) <= 48
                 && std::abs(c.blue() - wanted.blue()) <= 48;
        }
    return n;
}

// The picture of a widget as drawn on the screen, at one pixel per widget pixel.
QImage drawn(QWidget *widget)
{
    QImage shot = widget->grab().toImage();
    shot.setDevicePixelRatio(1);
    return shot.scaled(widget->size());
}

QColor buttonText() { return QApplication::palette().color(QPalette::ButtonText); }

} // namespace

class ColoursTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useProgramStyle(); }

    void scrollBarArrowsAreInTheButtonTextColour()
    {
        // A capture larger than the pane, so that the pane has its scroll bars.
        MainWindowFixture world(QImage(QSize(900, 700), QImage::Format_RGB32));
        world.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(world.form.get()));
        for (QScrollBar *bar : {world.form->controlsForTests().pictureScroller->horizontalScrollBar(), world.form->controlsForTests().pictureScroller->verticalScrollBar()}) {
            QVERIFY(bar->isVisible());
            const QImage shot = drawn(bar);
            QCOMPARE(pixelsOf(shot, clRed), 0);
            QVERIFY(pixelsOf(shot, RGB(buttonText().red(), buttonText().green(), buttonText().blue())) > 8);
        }

        FakePlatform fakes;
        MoreSoftwareWindow catalogue(fakes.platform, world.form.get());
        catalogue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&catalogue));
        QScrollBar *bar = catalogue.findChild<QPlainTextEdit *>(QStringLiteral("homeBudgetText"))->verticalScrollBar();
        QVERIFY(bar->isVisible());
        const QImage shot = drawn(bar);
        QCOMPARE(pixelsOf(shot, clMaroon), 0);
        QCOMPARE(pixelsOf(shot, clNavy), 0);
        // The captions keep their colours.
        QVERIFY(pixelsOf(drawn(catalogue.controlsForTests().downloadButtons[0]), clMaroon) > 0);
        catalogue.close();
    }

    // Each colour choice, checked: its caption in its colour, its dot in button text.
    void radioDotsAreInTheButtonTextColour()
    {
        FakePlatform fakes;
        AddTextDialog text(fakes.platform);
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        const QList<std::pair<QRadioButton *, TColor>> choices = {
            {namedChild<QRadioButton>(text, "redColor"), clRed}, {namedChild<QRadioButton>(text, "blueColor"), clBlue}, {namedChild<QRadioButton>(text, "greenColor"), clGreen},
            {namedChild<QRadioButton>(text, "navyColor"), clNavy}, {namedChild<QRadioButton>(text, "aquaColor"), clAqua}};
        for (const auto &[radio, colour] : choices) {
            radio->setChecked(true);
            QStyleOptionButton option;
            option.initFrom(radio);
            const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
            const QRect caption = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            const QImage shot = drawn(radio);
            QCOMPARE(pixelsOf(shot, colour, indicator), 0);
            QVERIFY2(pixelsOf(shot, colour, caption) > 0, qPrintable(radio->objectName()));
            QVERIFY(pixelsOf(shot, RGB(buttonText().red(), buttonText().green(), buttonText().blue()), indicator) > 4);
        }
        text.close();
    }
};

QTEST_MAIN(ColoursTest)
#include "colours_test.moc"
