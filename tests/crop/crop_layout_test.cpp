// The crop options and add-text dialogs held against their layouts: places, captions,
// fonts and colours, window frames and pictures.
#include "crop/CropGlyphs.h"
#include "CropTestSupport.h"
#include "support/NamedChild.h"

#include "widgets/Layout.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

namespace {

// One widget's expected looks. The tables below list these rows, addRows() turns them into test
// data and checkRow() compares each with the real widget.
struct Row {
    const char *name;
    // Object name of the direct parent. The place is relative to this widget and not to the
    // window.
    const char *parent;
    QRect place;
    const char *text; // caption, title or label text; nullptr: none to compare
    // Font size in pixels. A font set in points reports -1 and would not match.
    int pixelHeight;
    bool bold;
    // Expected text colour, compared with the palette's WindowText entry.
    TColor color;
    // The usual font; rows in another face name it at the end.
    const char *family = "MS Sans Serif";
    // Expected tool tip. Left empty, it demands that the widget has none.
    const char *hint = "";
};

// Buttons inside optionGroup are placed from the group's corner: jpegOption at (36, 36) in a group
// at (33, 204) lies at (69, 240) in the dialog. Rows for widgets without a caption pass nullptr,
// which skips the text check.
const Row kCropOptionsLayout[] = {
    {"questionText", "CropOptionsDialog", {16, 8, 361, 25}, "What would you like to do with this cropped image?", 13, true, clNavy},
    {"cropScroller", "CropOptionsDialog", {32, 40, 273, 153}, nullptr, 11, false, clBlack},
    {"unmarkedCrop", "CropOptionsDialog", {422, 18, 67, 55}, nullptr, 11, false, clBlack},
    {"pointingHand", "CropOptionsDialog", {310, 90, 43, 31}, nullptr, 11, false, clBlack},
    {"cropNote", "CropOptionsDialog", {354, 94, 207, 43}, "Here is your cropped image! (The box may be larger than the image).", 12, false, clNavy, "Terminal"},
    {"optionGroup", "CropOptionsDialog", {33, 204, 272, 197}, "Options", 13, true, clBlack},
    {"jpegOption", "optionGroup", {36, 36, 157, 17}, "Save as JPEG", 13, true, clBlack},
    {"bitmapOption", "optionGroup", {36, 68, 149, 17}, "Save as BITMAP", 13, true, clBlack},
    {"editorOption", "optionGroup", {36, 100, 189, 17}, "Pass into PC Paintbrush", 13, true, clBlack},
    {"cancelOption", "optionGroup", {36, 162, 165, 17}, "Cancel and Return", 13, true, clBlack},
    {"textNote", "CropOptionsDialog", {312, 214, 241, 43}, "You can include a text message directly into the image.  Just click the button below.", 12, false, clNavy, "Terminal"},
    {"addTextButton", "CropOptionsDialog", {349, 268, 164, 25}, "Click here to add text!", 11, false, clBlack, "MS Sans Serif", "Copy text message into the image."},
    {"okButton", "CropOptionsDialog", {448, 380, 75, 25}, "OK", 11, false, clBlack},
};

// Captions are compared character for character, so the blank before "Small" and "Medium" is part
// of the expected text. The empty text of textEdit is a real expectation, unlike nullptr: the
// field has to start empty. The size buttons differ in font height, 11, 13 and 16, and the colour
// buttons are each drawn in their own colour.
const Row kAddTextLayout[] = {
    {"textNote", "AddTextDialog", {16, 8, 409, 65}, "The text you enter below will be displayed on your cropped picture!  You also have many options on how you want the text to appear.  Don't worry if you make a mistake, as Glimmora returns you back to the unmarked image whenever you enter this screen!", 12, false, clNavy, "Terminal"},
    {"textEdit", "AddTextDialog", {16, 94, 409, 28}, "", 16, false, clBlack},
    {"startGroup", "AddTextDialog", {33, 135, 185, 90}, "Where should the text start?", 11, false, clBlack},
    {"leftStart", "startGroup", {12, 21, 165, 17}, "Left side of the picture", 11, false, clBlack},
    {"quarterStart", "startGroup", {12, 37, 165, 17}, "1/4 way across the pictrue", 11, false, clBlack},
    {"halfStart", "startGroup", {12, 53, 165, 17}, "1/2 way across the picture", 11, false, clBlack},
    {"threeQuartersStart", "startGroup", {12, 69, 165, 17}, "3/4 way across the picture", 11, false, clBlack},
    {"placeGroup", "AddTextDialog", {241, 136, 185, 89}, "Where should the text be at?", 11, false, clBlack},
    {"topPlace", "placeGroup", {12, 20, 157, 17}, "Top of picture", 11, false, clBlack},
    {"middlePlace", "placeGroup", {12, 36, 165, 17}, "Middle of picture", 11, false, clBlack},
    {"bottomPlace", "placeGroup", {12, 52, 165, 17}, "Bottom of picture", 11, false, clBlack},
    {"sizeGroup", "AddTextDialog", {33, 232, 185, 89}, "What sized text do you want?", 11, false, clBlack},
    {"smallSize", "sizeGroup", {13, 20, 113, 17}, " Small", 11, false, clBlack},
    {"mediumSize", "sizeGroup", {13, 40, 113, 17}, " Medium", 13, false, clBlack},
    {"largeSize", "sizeGroup", {13, 60, 113, 21}, "Large", 16, false, clBlack},
    {"colorGroup", "AddTextDialog", {242, 232, 185, 89}, "What color text?", 11, false, clBlack},
    {"redColor", "colorGroup", {11, 20, 46, 17}, "Red", 11, false, clRed},
    {"blueColor", "colorGroup", {11, 36, 46, 17}, "Blue", 11, false, clBlue},
    {"blackColor", "colorGroup", {11, 52, 54, 17}, "Black", 11, false, clBlack},
    {"greenColor", "colorGroup", {91, 20, 54, 17}, "Green", 11, false, clGreen},
    {"navyColor", "colorGroup", {91, 36, 46, 17}, "Navy", 11, false, clNavy},
    {"aquaColor", "colorGroup", {91, 52, 54, 17}, "Aqua", 11, false, clAqua},
    {"cancelButton", "AddTextDialog", {128, 331, 81, 25}, "Cancel", 16, false, clBlack},
    {"okButton", "AddTextDialog", {224, 331, 81, 25}, "OK", 16, false, clBlack},
};

// Finds the text by widget kind. QAbstractButton covers push and radio buttons alike. Any other
// kind gives an empty string, so a row for such a widget should carry nullptr.
QString textOf(QWidget *w)
{
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return {};
}

// Passes the row's position instead of the row itself, since a test column needs a type known to
// Qt's meta-type system. The widget name becomes the row's tag, so a failure names the widget. The
// test must index the same table that was given here.
void addRows(const Row *begin, const Row *end)
{
    QTest::addColumn<int>("index");
    for (const Row *r = begin; r != end; ++r)
        QTest::newRow(r->name) << int(r - begin);
}

// A failing check returns from this function only and not from its caller, so a test should call
// it last.
void checkRow(QWidget *window, const Row &row)
{
    // Searches at any depth, which is why the parent is checked separately.
    auto *w = window->findChild<QWidget *>(QString::fromLatin1(row.name));
    // Stops here for a missing widget, as all the lines below use the pointer.
    QVERIFY2(w, row.name);
    QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    QCOMPARE(w->geometry(), row.place);
    if (row.text)
        QCOMPARE(textOf(w), QString::fromLatin1(row.text));
    QCOMPARE(w->toolTip(), QString::fromLatin1(row.hint));
    QCOMPARE(w->font().pixelSize(), row.pixelHeight);
    QCOMPARE(w->font().bold(), row.bold);
    // family() gives the name that was asked for and not the font found in its place, so the check
    // holds on systems without these fonts.
    QCOMPARE(w->font().family(), QString::fromLatin1(row.family));
    QCOMPARE(w->palette().color(QPalette::WindowText), toQColor(row.color));
}


} // namespace

// Checks each dialog in two ways: a table-driven test goes through its widgets one by one, and a
// window test covers what a row can't express, such as flags, pictures, focus and position. The
// tables are read while the dialogs are still hidden; only the window tests show them. Moving a
// control in a dialog means changing its row too.
class CropLayoutTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CropWindows> w;

private slots:
    // New windows for every table row. The picture only has to exist, as no check here looks at
    // captured pixels.
    void init() { w = std::make_unique<CropWindows>(QImage(64, 48, QImage::Format_RGB32)); }
    void cleanup() { w.reset(); }

    // Qt Test pairs this with the test of the same name without "_data", so the two have to be
    // renamed together.
    void cropOptionsMatchesItsLayout_data() { addRows(std::begin(kCropOptionsLayout), std::end(kCropOptionsLayout)); }

    void cropOptionsMatchesItsLayout()
    {
        QFETCH(int, index);
        checkRow(w->cropOptions, kCropOptionsLayout[index]);
    }

    // The steps from d.show() onwards depend on their order: the centring can only be seen at the
    // first showing, and the move has to come after it.
    void cropOptionsWindow()
    {
        CropOptionsDialog &d = *w->cropOptions;
        QCOMPARE(d.windowTitle(), QStringLiteral("Glimmora (Save an area)"));
        QCOMPARE(d.font().pixelSize(), 11);
        QVERIFY(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(d.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(!(d.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(namedChild<QScrollArea>(d, "cropScroller")->widget(), d.controlsForTests().cropPreview);
        QVERIFY(d.controlsForTests().cropPreview->autoSize());
        QCOMPARE(d.controlsForTests().cropPreview->toolTip(), QStringLiteral("Here is your cropped image.  Choose an option below."));
        // Hidden from the user, though its place is still checked by the table.
        QVERIFY(d.controlsForTests().unmarkedCrop->isHidden());
        QCOMPARE(checkedIn(&d), QStringList{QStringLiteral("cancelOption")});
        // The hand: 32 x 32, white with a dark outline, transparent around it.
        const QImage hand = namedChild<QLabel>(d, "pointingHand")->pixmap().toImage();
        QCOMPARE(hand.size(), QSize(32, 32));
        // Two opposite corners stand for the surroundings, which must be fully transparent.
        QCOMPARE(qAlpha(hand.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(hand.pixel(31, 31)), 0);
        int white = 0, dark = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb p = hand.pixel(x, y);
                // Counts fully opaque pure white pixels: qGray() reaches 255 only when red, green
                // and blue are all 255.
                white += qAlpha(p) == 255 && qGray(p) == 255;
                // The looser limits let in the softened pixels along the edge of the outline.
                dark += qAlpha(p) > 200 && qGray(p) < 64;
            }
        // The counts are lower limits out of 32 x 32 = 1024 pixels, so the drawing may change a
        // little without breaking the test.
        QVERIFY(white > 100);
        QVERIFY(dark > 40);
        // The pencil glyph, with its own greyed image.
        const QIcon glyph = d.controlsForTests().addTextButton->icon();
        QCOMPARE(d.controlsForTests().addTextButton->iconSize(), QSize(16, 16));
        const QImage normal = glyph.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage greyed = glyph.pixmap(16, 16, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(16, 16));
        // The two must differ, or the disabled button would look like the enabled one.
        QVERIFY(normal != greyed);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(qRed(greyed.pixel(x, y)) == qGreen(greyed.pixel(x, y)), true);
        // Both drawn at a scaled screen's own pixels, not enlarged.
        for (const qreal ratio : {1.5, 2.0}) {
            QCOMPARE(pointingHand(ratio).size(), QSize(32, 32) * ratio);
            QCOMPARE(glyph.pixmap(QSize(16, 16), ratio, QIcon::Normal).size(), QSize(16, 16) * ratio);
            QCOMPARE(glyph.pixmap(QSize(16, 16), ratio, QIcon::Disabled).size(), QSize(16, 16) * ratio);
        }

        // Centred when first shown, then it stays where it was put.
        d.show();
        // Focus and frame size are only settled once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // In the group of options the focus goes to the checked one.
        QCOMPARE(d.focusWidget(), namedChild<QRadioButton>(d, "cancelOption"));
        QCOMPARE(d.frameGeometry().size(), QSize(571, 439));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // One pixel of play, because the centre of a rectangle is rounded to whole pixels.
        QVERIFY(qAbs(d.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(d.frameGeometry().center().y() - screen.center().y()) <= 1);
        // A place well away from the centre, so that a second centring on the next show could not
        // go unnoticed.
        d.move(20, 30);
        d.hide();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.pos(), QPoint(20, 30));
        // Esc does not close it: there is no cancel button.
        QTest::keyClick(&d, Qt::Key_Escape);
        // A plain QDialog hides itself on Esc, so this holds only as long as the dialog keeps the
        // key from doing so.
        QVERIFY(d.isVisible());
        d.hide();
    }

    void addTextMatchesItsLayout_data() { addRows(std::begin(kAddTextLayout), std::end(kAddTextLayout)); }

    // The index comes from the kAddTextLayout rows added just above, so both have to name the same
    // table.
    void addTextMatchesItsLayout()
    {
        QFETCH(int, index);
        checkRow(w->addText, kAddTextLayout[index]);
    }

    // Unlike the table test, this one runs the dialog to its end, because the frame size is read
    // after a real showing.
    void addTextWindow()
    {
        AddTextDialog &d = *w->addText;
        QCOMPARE(d.windowTitle(), QStringLiteral("Glimmora - Add Some Text"));
        QCOMPARE(d.font().pixelSize(), 16);
        QCOMPARE(d.controlsForTests().textEdit->maxLength(), 75);
        // Being the default button is what lets Enter in the text field press OK.
        QVERIFY(d.controlsForTests().okButton->isDefault());
        QVERIFY(!d.controlsForTests().cancelButton->isDefault());
        QVERIFY(!d.controlsForTests().cancelButton->icon().isNull() && !d.controlsForTests().okButton->icon().isNull());
        // Must be set up first: exec() doesn't return until the dialog is closed, and this click
        // closes it.
        whenShown(&d, [&d] { d.controlsForTests().okButton->click(); });
        d.exec();
        // The frame size can still be read after closing, since the dialog object is hidden and
        // not destroyed.
        QCOMPARE(d.frameGeometry().size(), QSize(459, 396));
    }
};

QTEST_MAIN(CropLayoutTest)
#include "crop_layout_test.moc"
