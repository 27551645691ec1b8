// Every window's layout against the design, written out here rather than read from the
// window's own table: each control is there once, under its name and on its parent, at
// its place, showing its text in its font; the catalogue tabs through its entries in
// order although its table builds them by kind.
#include "app/window/DelayedCaptureDialog.h"
#include "core/Version.h"
#include "crop/AddTextDialog.h"
#include "crop/CropOptionsDialog.h"
#include "info/AboutWindow.h"
#include "info/MoreSoftwareWindow.h"
#include "output/CompressionDialog.h"
#include "support/MainWindowFixture.h"
#include "widgets/Layout.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

namespace {

// A control's font as the design gives it: face, height in pixels, bold, italic.
struct Font {
    // Compared with QFont::family(), which gives the family asked for rather than the face the
    // system substitutes, so the check does not depend on these fonts being installed.
    const char *family;
    // Compared with QFont::pixelSize(), which is -1 for a font set in points, so a control whose
    // font was given a point size fails whatever height it shows.
    int pixels;
    bool bold;
    bool italic;
};

// The rows below copy these values, so a change to one of them changes what is expected of every
// control that names it.
const Font kSystemBold{"System", 13, true, false};
const Font kSansBold13{"MS Sans Serif", 13, true, false};
const Font kSansBold11{"MS Sans Serif", 11, true, false};
const Font kSans13{"MS Sans Serif", 13, false, false};
const Font kSans11{"MS Sans Serif", 11, false, false};
const Font kSans16{"MS Sans Serif", 16, false, false};
const Font kTerminal{"Terminal", 12, false, false};
const Font kTitle{"MS Sans Serif", 19, false, true};

// One control: its name, its parent's name, its place (an empty size: sized to its text),
// the start of its text (the whole text where it is short) and its font.
struct Control {
    // Must match one widget only among all the descendants of the window under test. Names such as
    // okButton can recur from table to table because each search starts at its own window.
    const char *name;
    // The object name of the direct parent, not of some outer ancestor: a group box, the
    // clientArea widget, or the window itself where the row names the window.
    const char *parent;
    // Relative to the parent, as x, y, width, height. For example, captureButton at (16, 20)
    // inside captureGroup at (415, 3) stands at (431, 23) in clientArea.
    QRect place;
    // Matched as a prefix, so "25" would also accept a longer text that begins with it. An empty
    // string is the exception: it demands that the control shows no text at all.
    const char *text;
    Font font;
};

// The order of the rows has no effect on the test, since each control is looked up by name. The
// empty text of programGroup requires a group box without a title.
const Control kMainWindow[] = {
    {"captureNote", "clientArea", {8, 347, 393, 86}, "The entire screen picture is already captured for you!", kSansBold13},
    {"captureGroup", "clientArea", {415, 3, 185, 93}, "Capture or Crop", kSystemBold},
    {"captureButton", "captureGroup", {16, 20, 161, 17}, "Capture New Screen", kSansBold11},
    {"areaButton", "captureGroup", {16, 43, 161, 17}, "Capture An Area", kSansBold11},
    {"menusButton", "captureGroup", {16, 67, 161, 17}, "Capture Pulldown Menus", kSansBold11},
    {"saveGroup", "clientArea", {415, 101, 185, 82}, "Save Entire Image", kSystemBold},
    {"jpegButton", "saveGroup", {15, 24, 161, 17}, "Save As Jpeg", kSansBold11},
    {"bitmapButton", "saveGroup", {15, 56, 161, 17}, "Save As Bitmap", kSansBold11},
    {"otherGroup", "clientArea", {415, 195, 185, 82}, "Other Options", kSystemBold},
    {"editorButton", "otherGroup", {15, 24, 161, 17}, "Pass To Paintbrush", kSansBold11},
    {"printButton", "otherGroup", {15, 56, 161, 17}, "Print", kSansBold11},
    {"programGroup", "clientArea", {415, 285, 185, 146}, "", kSystemBold},
    {"moreSoftwareButton", "programGroup", {23, 46, 146, 18}, "More Software", kSansBold11},
    {"readMeButton", "programGroup", {23, 71, 146, 18}, "Read Me", kSansBold11},
    {"aboutButton", "programGroup", {23, 96, 146, 18}, "About", kSansBold11},
    {"exitButton", "programGroup", {23, 121, 146, 18}, "Exit", kSansBold11},
};

// At 96 pixels per inch, as the dialog is laid out.
const Control kDelayedCaptureDialog[] = {
    {"purposeText", "DelayedCaptureDialog", {13, 8, 460, 65}, "Many times you may want to capture a picture", kSansBold13},
    {"purposeTextEnd", "DelayedCaptureDialog", {13, 73, 468, 40}, "capturing the screen, allowing you to open", kSansBold13},
    {"quickerWayText", "DelayedCaptureDialog", {13, 111, 452, 74}, "If you simply want to do a screen capture", kSansBold13},
    {"howItWorksText", "DelayedCaptureDialog", {13, 188, 460, 65}, "Once you click \"Start\" below, this window", kSansBold13},
    {"howItWorksTextEnd", "DelayedCaptureDialog", {12, 252, 465, 57}, "displayed on your screen until the Glimmora", kSansBold13},
    {"startButton", "DelayedCaptureDialog", {281, 320, 75, 25}, "Start", kSans11},
    {"cancelButton", "DelayedCaptureDialog", {153, 320, 75, 25}, "Cancel", kSans11},
};

// The names quality10 and quality100 do not clash, because the lookup matches the whole object
// name and not its beginning. The five choices step down by 24 pixels inside levelGroup, from 26
// to 122.
const Control kCompressionDialog[] = {
    {"jpegNote", "CompressionDialog", {5, 8, 508, 49}, "A nice advantage of this software", kSans13},
    {"levelNote", "CompressionDialog", {6, 64, 507, 49}, "Choose a compression option below", kSans13},
    {"levelNoteEnd", "CompressionDialog", {5, 112, 516, 49}, "the quality of the image much better.", kSans13},
    {"levelGroup", "CompressionDialog", {65, 184, 336, 149}, "JPEG Compression Options", kSans11},
    {"quality10", "levelGroup", {8, 26, 297, 17}, "10  (Highest image compression, but lower picture quality)", kSans11},
    {"quality25", "levelGroup", {8, 50, 113, 17}, "25", kSans11},
    {"quality50", "levelGroup", {8, 74, 113, 17}, "50", kSans11},
    {"quality75", "levelGroup", {8, 98, 113, 17}, "75", kSans11},
    {"quality100", "levelGroup", {8, 122, 313, 17}, "100  (Lowest image compression, but highest picture quality)", kSans11},
    {"okButton", "CompressionDialog", {456, 324, 75, 25}, "OK", kSans11},
};

// The first three options stand 32 pixels apart (36, 68, 100), while cancelOption is set off at
// 162. All of these are measured inside optionGroup, so moving the group changes only the row of
// the group.
const Control kCropOptionsDialog[] = {
    {"questionText", "CropOptionsDialog", {16, 8, 361, 25}, "What would you like to do with this cropped image?", kSansBold13},
    {"cropNote", "CropOptionsDialog", {354, 94, 207, 43}, "Here is your cropped image! (The box may be larger than the image).", kTerminal},
    {"optionGroup", "CropOptionsDialog", {33, 204, 272, 197}, "Options", kSansBold13},
    {"jpegOption", "optionGroup", {36, 36, 157, 17}, "Save as JPEG", kSansBold13},
    {"bitmapOption", "optionGroup", {36, 68, 149, 17}, "Save as BITMAP", kSansBold13},
    {"editorOption", "optionGroup", {36, 100, 189, 17}, "Pass into PC Paintbrush", kSansBold13},
    {"cancelOption", "optionGroup", {36, 162, 165, 17}, "Cancel and Return", kSansBold13},
    {"textNote", "CropOptionsDialog", {312, 214, 241, 43}, "You can include a text message directly into the image.", kTerminal},
    {"addTextButton", "CropOptionsDialog", {349, 268, 164, 25}, "Click here to add text!", kSans11},
    {"okButton", "CropOptionsDialog", {448, 380, 75, 25}, "OK", kSans11},
};

// Each size choice is shown in its own size, 11, 13 and 16 pixels, so these three rows differ in
// font on purpose. The leading spaces in " Small" and " Medium" belong to the compared text. The
// colours form two columns, at x 11 and x 91.
const Control kAddTextDialog[] = {
    {"textNote", "AddTextDialog", {16, 8, 409, 65}, "The text you enter below will be displayed on your cropped picture!", kTerminal},
    {"startGroup", "AddTextDialog", {33, 135, 185, 90}, "Where should the text start?", kSans11},
    {"leftStart", "startGroup", {12, 21, 165, 17}, "Left side of the picture", kSans11},
    {"quarterStart", "startGroup", {12, 37, 165, 17}, "1/4 way across the pictrue", kSans11},
    {"halfStart", "startGroup", {12, 53, 165, 17}, "1/2 way across the picture", kSans11},
    {"threeQuartersStart", "startGroup", {12, 69, 165, 17}, "3/4 way across the picture", kSans11},
    {"placeGroup", "AddTextDialog", {241, 136, 185, 89}, "Where should the text be at?", kSans11},
    {"topPlace", "placeGroup", {12, 20, 157, 17}, "Top of picture", kSans11},
    {"middlePlace", "placeGroup", {12, 36, 165, 17}, "Middle of picture", kSans11},
    {"bottomPlace", "placeGroup", {12, 52, 165, 17}, "Bottom of picture", kSans11},
    {"sizeGroup", "AddTextDialog", {33, 232, 185, 89}, "What sized text do you want?", kSans11},
    {"smallSize", "sizeGroup", {13, 20, 113, 17}, " Small", kSans11},
    {"mediumSize", "sizeGroup", {13, 40, 113, 17}, " Medium", kSans13},
    {"largeSize", "sizeGroup", {13, 60, 113, 21}, "Large", kSans16},
    {"colorGroup", "AddTextDialog", {242, 232, 185, 89}, "What color text?", kSans11},
    {"redColor", "colorGroup", {11, 20, 46, 17}, "Red", kSans11},
    {"blueColor", "colorGroup", {11, 36, 46, 17}, "Blue", kSans11},
    {"blackColor", "colorGroup", {11, 52, 54, 17}, "Black", kSans11},
    {"greenColor", "colorGroup", {91, 20, 54, 17}, "Green", kSans11},
    {"navyColor", "colorGroup", {91, 36, 46, 17}, "Navy", kSans11},
    {"aquaColor", "colorGroup", {91, 52, 54, 17}, "Aqua", kSans11},
    {"cancelButton", "AddTextDialog", {128, 331, 81, 25}, "Cancel", kSans16},
    {"okButton", "AddTextDialog", {224, 331, 81, 25}, "OK", kSans16},
};

const Control kAboutWindow[] = {
    {"frameGroup", "AboutWindow", {8, 16, 489, 273}, "", kSans11},
    {"copyrightText", "frameGroup", {24, 24, 281, 33}, "Glimmora Version " GLIMMORA_VERSION "  Copyright (c)", kTerminal},
    {"disclaimerGroup", "frameGroup", {28, 80, 437, 153}, "Disclaimer", kTerminal},
    {"disclaimerStart", "disclaimerGroup", {12, 16, 405, 49}, "No warranties express or implied.", kTerminal},
    {"disclaimerMiddle", "disclaimerGroup", {12, 64, 413, 57}, "to loss of data, loss of profits, business interruption, or any other reason.  The sole remedy shall be limited to refund of the purchase price.", kTerminal},
    {"disclaimerEnd", "disclaimerGroup", {12, 104, 405, 41}, "By using this software, you are agreeing to these terms.  If these terms are not agreeable, do not use this software.", kTerminal},
    {"returnButton", "AboutWindow", {412, 300, 75, 25}, "Return", kSans11},
};

// photoAlbumTitle and typingTutorTitle have no width or height, so only their top left corner is
// fixed and their size need merely not be empty. The rows run entry by entry for reading; the tab
// order is checked separately by catalogueTabsEntryByEntry.
const Control kMoreSoftwareWindow[] = {
    {"introText", "clientArea", {13, 12, 420, 77}, "The programs listed below are free to download and try!", kSans13},
    {"homeBudgetTitle", "clientArea", {21, 100, 220, 32}, "Home Budget", kTitle},
    {"homeBudgetText", "clientArea", {17, 136, 376, 110}, "Know where every dollar of your household goes.", kSans11},
    {"homeBudgetDownload", "clientArea", {250, 102, 119, 25}, "Download Here", kSansBold11},
    {"labelPrinterTitle", "clientArea", {28, 260, 221, 24}, "Label Printer", kTitle},
    {"labelPrinterText", "clientArea", {17, 294, 376, 102}, "Address labels, folder labels and name badges.", kSans11},
    {"labelPrinterDownload", "clientArea", {250, 263, 119, 25}, "Download Here", kSansBold11},
    {"recipeBoxTitle", "clientArea", {28, 418, 205, 25}, "Recipe Box", kTitle},
    {"recipeBoxText", "clientArea", {17, 453, 376, 126}, "All your family's favourite recipes in one place.", kSans11},
    {"recipeBoxDownload", "clientArea", {250, 417, 119, 25}, "Download Here", kSansBold11},
    {"photoAlbumTitle", "clientArea", {20, 595, 0, 0}, "Photo Album Maker", kTitle},
    {"photoAlbumText", "clientArea", {17, 653, 376, 126}, "Turn your pictures into albums to show and print.", kSans11},
    {"photoAlbumDownload", "clientArea", {250, 625, 119, 25}, "Download Here", kSansBold11},
    {"typingTutorTitle", "clientArea", {20, 800, 0, 0}, "Typing Tutor Deluxe", kTitle},
    {"typingTutorText", "clientArea", {17, 833, 376, 126}, "Learn to type quickly and accurately at your pace.", kSans11},
    {"typingTutorDownload", "clientArea", {250, 802, 119, 25}, "Download Here", kSansBold11},
    {"okButton", "clientArea", {344, 984, 75, 26}, "OK", kSans11},
};

// What one data row carries: how to get the window from a fixture, and the table it is held
// against.
struct Window {
    // A function rather than a widget, because the data rows are set up before the test body
    // builds the fixture that the window comes from.
    std::function<QWidget *(MainWindowFixture &)> make;
    // Points into one of the constant tables above. They live as long as the program, so a Window
    // can be copied into the test data and out again without copying its rows.
    const Control *controls;
    std::size_t count;
};

// Takes the table by reference to an array so that N is deduced: a row added to a table is counted
// without further change, and a bare pointer would not compile.
template <std::size_t N>
Window window(std::function<QWidget *(MainWindowFixture &)> make, const Control (&controls)[N])
{
    return {std::move(make), controls, N};
}

// Tries the widget kinds in turn. QAbstractButton covers push buttons, radio buttons and check
// boxes alike.
QString textOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return text->toPlainText();
    // Not empty on purpose: a widget of another kind then fails both a row that expects no text
    // and a row that expects a certain beginning.
    return QStringLiteral("(a control without text)");
}

} // namespace

// Lets Window travel through QTest::addColumn and QFETCH, which store values by meta type. The
// macro has to stand outside any namespace, and before the first use of the type there.
Q_DECLARE_METATYPE(Window)

class WindowTablesTest : public QObject {
    Q_OBJECT
    QImage screen{64, 48, QImage::Format_RGB32};

private slots:
    // Qt Test runs this once before the first test function, so both the picture and the
    // resolution are settled for all the rows.
    void initTestCase()
    {
        // A QImage built from a size alone holds undefined pixels, so it has to be filled before a
        // fixture is given it.
        screen.fill(Qt::white);
        // The design lays out at 96 pixels per inch; the delayed-capture dialog scales
        // its own from there.
        QCOMPARE(screenPixelsPerInch(), 96);
    }

    // Qt Test pairs this with everyControlIsAsDesigned by the _data suffix and runs that function
    // once for each row added here.
    void everyControlIsAsDesigned_data()
    {
        // The column name and type must agree with the QFETCH in the test function; a mismatch
        // shows up only when the test runs.
        QTest::addColumn<Window>("window");
        QTest::newRow("MainWindow") << window([](MainWindowFixture &w) { return w.form.get(); }, kMainWindow);
        // This dialog is not taken from the form like the ones below but created for the row, with
        // the platform and form of that row's fixture.
        QTest::newRow("DelayedCaptureDialog") << window([](MainWindowFixture &w) {
            return new DelayedCaptureDialog(w.platform, w.form.get());
        }, kDelayedCaptureDialog);
        QTest::newRow("CompressionDialog")
            << window([](MainWindowFixture &w) { return w.form->compressionDialog.get(); }, kCompressionDialog);
        QTest::newRow("CropOptionsDialog")
            << window([](MainWindowFixture &w) { return w.form->cropOptionsDialog.get(); }, kCropOptionsDialog);
        QTest::newRow("AddTextDialog")
            << window([](MainWindowFixture &w) { return w.form->addTextDialog.get(); }, kAddTextDialog);
        QTest::newRow("AboutWindow")
            << window([](MainWindowFixture &w) { return w.form->aboutWindow.get(); }, kAboutWindow);
        QTest::newRow("MoreSoftwareWindow") << window([](MainWindowFixture &w) {
            return new MoreSoftwareWindow(w.platform, w.form.get());
        }, kMoreSoftwareWindow);
    }
    // QCOMPARE and QVERIFY2 return from the function when they fail, so the first wrong control
    // ends its window's row and the controls after it go unchecked. The other windows still run.
    void everyControlIsAsDesigned()
    {
        QFETCH(Window, window);
        // Built anew for each row, so no window sees state left by another, and it has to outlive
        // every use of the widget that make returns.
        MainWindowFixture fixture(screen);
        QWidget *shown = window.make(fixture);
        for (std::size_t i = 0; i < window.count; ++i) {
            const Control &c = window.controls[i];
            const QString name = QString::fromLatin1(c.name);
            // Searches all levels below the window, not just its direct children, which is how
            // controls inside group boxes are reached.
            const QList<QWidget *> found = shown->findChildren<QWidget *>(name);
            // Catches a missing control (0 found) as well as one built twice (2 found), and makes
            // the call to first() below valid.
            QVERIFY2(found.size() == 1, c.name);
            const QWidget *control = found.first();
            QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(c.parent));
            // QRect::isEmpty() holds as soon as width or height is not positive. The corner is
            // still usable: {20, 595, 0, 0} gives the position (20, 595).
            if (c.place.isEmpty()) { // sized to its text
                QCOMPARE(control->pos(), c.place.topLeft());
                QVERIFY2(!control->size().isEmpty(), c.name);
            } else {
                QCOMPARE(control->geometry(), c.place);
            }
            const QString text = textOf(control);
            // Needs its own branch because every string starts with the empty string, so the
            // prefix check below would accept any text here.
            if (QByteArray(c.text).isEmpty())
                QVERIFY2(text.isEmpty(), c.name);
            else
                QVERIFY2(text.startsWith(QString::fromLatin1(c.text)), qPrintable(name + QLatin1String(": ") + text));
            const QFont font = control->font();
            QCOMPARE(font.family(), QString::fromLatin1(c.font.family));
            QCOMPARE(font.pixelSize(), c.font.pixels);
            QCOMPARE(font.bold(), c.font.bold);
            QCOMPARE(font.italic(), c.font.italic);
        }
    }

    // Walks the focus chain once around, notes the catalogue's controls in the order met, and
    // compares that with the order a reader would expect.
    void catalogueTabsEntryByEntry()
    {
        MainWindowFixture fixture(screen);
        // Declared after the fixture so that it is destroyed first, while the platform and form it
        // was given still exist.
        MoreSoftwareWindow dialog(fixture.platform, fixture.form.get());
        // The text and the download button of each of the five entries, then OK: 11 names. The
        // titles are left out, as they are no part of the order checked.
        const QStringList expected = {"homeBudgetText",     "homeBudgetDownload", "labelPrinterText",
                                      "labelPrinterDownload", "recipeBoxText",    "recipeBoxDownload",
                                      "photoAlbumText",     "photoAlbumDownload", "typingTutorText",
                                      "typingTutorDownload", "okButton"};
        // The walk starts at the first expected name because the chain is a ring; from any other
        // start the same order would come out rotated.
        QWidget *first = dialog.findChild<QWidget *>(QStringLiteral("homeBudgetText"));
        QVERIFY(first);
        QStringList seen;
        QWidget *w = first;
        // The body runs before the test, since w equals first at the outset and a plain while loop
        // would end at once.
        do {
            // The chain also holds widgets that are not named in expected, such as labels and
            // containers, so those are passed over.
            if (expected.contains(w->objectName()) && !seen.contains(w->objectName()))
                seen << w->objectName();
            w = w->nextInFocusChain();
        } while (w != first);
        // Comparing whole lists checks presence as well as order: a control outside the chain
        // leaves seen shorter than expected.
        QCOMPARE(seen, expected);
    }
};

// Supplies main() with an application object, which widgets need. The generated .moc is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowTablesTest)
#include "window_tables_test.moc"
