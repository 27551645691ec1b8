// Every fixed caption of every window is seen whole: each label, radio button, check box,
// button and group box caption, measured in the program's style with the faces the set-up
// installs at the designed 96 pixels per inch, fits the box its layout gives it; on a
// screen scaled by 2 as well, in faces that scale.
#include "app/window/MainWindow.h"
#include "app/window/DelayedCaptureDialog.h"
#include "crop/CropOptionsDialog.h"
#include "crop/AddTextDialog.h"
#include "support/FakePlatform.h"
#include "info/MoreSoftwareWindow.h"
#include "info/ReadMeWindow.h"
#include "info/AboutWindow.h"
#include "output/CompressionDialog.h"
#include "widgets/GlyphButton.h"
#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <memory>

namespace {

// Holds a table of captions and checks it against the real windows in both directions: every row
// must find its control, with the expected text and enough room for it, and every captioned
// control must have a row. The windows are built once in initTestCase over a fake platform,
// polished but not shown, and shared by all tests. A row is looked up by the object names of
// window and control; captionOf then reads the text and whatIsCut asks the style how much room is
// left for it. Renaming a control, changing a caption or adding one therefore means changing the
// table too.
struct Caption {
    const char *window;
    const char *control;
    // A word-wrapped label by the opening words of its text; every other caption whole.
    const char *text;
};

// Text is compared as the control holds it, so leading spaces, as in " Small", and spelling must
// match exactly. A row's position in this array is what the data-driven test receives.
const Caption kCaptions[] = {
    {"MainWindow", "captureNote", "The entire screen picture is already"},
    {"MainWindow", "readMeButton", "Read Me"},
    {"MainWindow", "exitButton", "Exit"},
    {"MainWindow", "aboutButton", "About"},
    {"MainWindow", "moreSoftwareButton", "More Software"},
    {"MainWindow", "captureGroup", "Capture or Crop"},
    {"MainWindow", "captureButton", "Capture New Screen"},
    {"MainWindow", "areaButton", "Capture An Area"},
    {"MainWindow", "menusButton", "Capture Pulldown Menus"},
    {"MainWindow", "saveGroup", "Save Entire Image"},
    {"MainWindow", "jpegButton", "Save As Jpeg"},
    {"MainWindow", "bitmapButton", "Save As Bitmap"},
    {"MainWindow", "otherGroup", "Other Options"},
    {"MainWindow", "editorButton", "Pass To Paintbrush"},
    {"MainWindow", "printButton", "Print"},
    {"CompressionDialog", "jpegNote", "A nice advantage of this software"},
    {"CompressionDialog", "levelNote", "Choose a compression option below for"},
    {"CompressionDialog", "levelNoteEnd", "the quality of the image much"},
    {"CompressionDialog", "levelGroup", "JPEG Compression Options"},
    {"CompressionDialog", "quality10", "10  (Highest image compression, but lower picture quality)"},
    {"CompressionDialog", "quality25", "25"},
    {"CompressionDialog", "quality50", "50"},
    {"CompressionDialog", "quality75", "75"},
    {"CompressionDialog", "quality100", "100  (Lowest image compression, but highest picture quality)"},
    {"CompressionDialog", "okButton", "OK"},
    {"CropOptionsDialog", "questionText", "What would you like to do"},
    {"CropOptionsDialog", "cropNote", "Here is your cropped image! (The"},
    {"CropOptionsDialog", "textNote", "You can include a text message"},
    {"CropOptionsDialog", "optionGroup", "Options"},
    {"CropOptionsDialog", "jpegOption", "Save as JPEG"},
    {"CropOptionsDialog", "bitmapOption", "Save as BITMAP"},
    {"CropOptionsDialog", "editorOption", "Pass into PC Paintbrush"},
    {"CropOptionsDialog", "cancelOption", "Cancel and Return"},
    {"CropOptionsDialog", "addTextButton", "Click here to add text!"},
    {"CropOptionsDialog", "okButton", "OK"},
    {"AboutWindow", "disclaimerGroup", "Disclaimer"},
    {"AboutWindow", "disclaimerStart", "No warranties express or implied. Brambleway"},
    {"AboutWindow", "disclaimerMiddle", "to loss of data, loss of"},
    {"AboutWindow", "disclaimerEnd", "By using this software, you are"},
    {"AboutWindow", "copyrightText", "Glimmora Version " GLIMMORA_VERSION "  Copyright (c)"},
    {"AboutWindow", "returnButton", "Return"},
    {"AddTextDialog", "textNote", "The text you enter below will"},
    {"AddTextDialog", "startGroup", "Where should the text start?"},
    {"AddTextDialog", "leftStart", "Left side of the picture"},
    {"AddTextDialog", "quarterStart", "1/4 way across the pictrue"},
    {"AddTextDialog", "halfStart", "1/2 way across the picture"},
    {"AddTextDialog", "threeQuartersStart", "3/4 way across the picture"},
    {"AddTextDialog", "placeGroup", "Where should the text be at?"},
    {"AddTextDialog", "topPlace", "Top of picture"},
    {"AddTextDialog", "middlePlace", "Middle of picture"},
    {"AddTextDialog", "bottomPlace", "Bottom of picture"},
    {"AddTextDialog", "sizeGroup", "What sized text do you want?"},
    {"AddTextDialog", "smallSize", " Small"},
    {"AddTextDialog", "mediumSize", " Medium"},
    {"AddTextDialog", "largeSize", "Large"},
    {"AddTextDialog", "colorGroup", "What color text?"},
    {"AddTextDialog", "redColor", "Red"},
    {"AddTextDialog", "blueColor", "Blue"},
    {"AddTextDialog", "blackColor", "Black"},
    {"AddTextDialog", "greenColor", "Green"},
    {"AddTextDialog", "navyColor", "Navy"},
    {"AddTextDialog", "aquaColor", "Aqua"},
    {"AddTextDialog", "cancelButton", "Cancel"},
    {"AddTextDialog", "okButton", "OK"},
    {"DelayedCaptureDialog", "purposeText", "Many times you may want to"},
    {"DelayedCaptureDialog", "purposeTextEnd", "capturing the screen, allowing you to"},
    {"DelayedCaptureDialog", "quickerWayText", "If you simply want to do"},
    {"DelayedCaptureDialog", "howItWorksText", "Once you click \"Start\" below, this"},
    {"DelayedCaptureDialog", "howItWorksTextEnd", "displayed on your screen until the"},
    {"DelayedCaptureDialog", "startButton", "Start"},
    {"DelayedCaptureDialog", "cancelButton", "Cancel"},
    {"ReadMeWindow", "exitButton", "Exit"},
    {"MoreSoftwareWindow", "introText", "The programs listed below are free"},
    {"MoreSoftwareWindow", "homeBudgetTitle", "Home Budget"},
    {"MoreSoftwareWindow", "homeBudgetDownload", "Download Here"},
    {"MoreSoftwareWindow", "labelPrinterTitle", "Label Printer"},
    {"MoreSoftwareWindow", "labelPrinterDownload", "Download Here"},
    {"MoreSoftwareWindow", "recipeBoxTitle", "Recipe Box"},
    {"MoreSoftwareWindow", "recipeBoxDownload", "Download Here"},
    {"MoreSoftwareWindow", "photoAlbumTitle", "Photo Album Maker"},
    {"MoreSoftwareWindow", "photoAlbumDownload", "Download Here"},
    {"MoreSoftwareWindow", "typingTutorTitle", "Typing Tutor Deluxe"},
    {"MoreSoftwareWindow", "typingTutorDownload", "Download Here"},
    {"MoreSoftwareWindow", "okButton", "OK"},
};

// The faces scripts/install-deps installs (fonts-liberation, fonts-dejavu-core,
// fonts-terminus-otb); a caption measured in any other face proves nothing here.
const QStringList kSetUpFaces = {"Liberation Sans", "Liberation Sans Narrow", "Liberation Mono",
                                 "Liberation Serif", "DejaVu Sans", "DejaVu Sans Mono",
                                 "DejaVu Serif", "Terminus"};

// Push buttons, radio buttons and check boxes all come through QAbstractButton. Other widgets give
// an empty string, as does a label without text, and captioned() takes that to mean there is no
// caption.
QString captionOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return {};
}

bool isWrapped(const QWidget *w)
{
    auto *l = qobject_cast<const QLabel *>(w);
    // Anything but a label counts as not wrapped, so its caption has to match the table whole.
    return l && l->wordWrap();
}

// The captioned controls of a window (and not of the windows it owns).
QList<QWidget *> captioned(QWidget *window)
{
    QList<QWidget *> found;
    // findChildren goes through all levels, and a dialog made with the main window as parent is
    // among its children. Comparing window() keeps the dialog's controls from being counted as the
    // main window's.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && !captionOf(w).isEmpty())
            found << w;
    return found;
}

// An ampersand marks the access key and isn't drawn as a character, so leaving it in would make
// the caption measure too wide. The text is taken by value because remove() edits it in place.
QString withoutAccessMarks(QString text) { return text.remove(QLatin1Char('&')); }

// What is missing for the caption to be seen whole, or an empty text when it is.
QString whatIsCut(QWidget *w)
{
    // Uses the control's own font, which is settled only once the widget has been polished;
    // initTestCase sees to that.
    const QFontMetrics fm(w->font());
    const QString text = withoutAccessMarks(captionOf(w));
    QStyle *style = w->style();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        // contentsRect() already leaves out the frame; the label's margin still has to come off
        // all four sides.
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // Without the wrap flag a long note would be measured as a single line and reported as far
        // too wide. With it the text is broken at the room's width, and a note that is too long
        // shows up as too much height.
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        // The result is not clipped to the room, which is why it can be compared with it.
        const QRect needed = fm.boundingRect(room, flags, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            return QStringLiteral("needs %1 x %2 pixels, has %3 x %4")
                .arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height());
        return {};
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        // The group box's own initStyleOption() is protected, so the fields the style reads to
        // place the title are filled in by hand; initFrom() sets just the ones common to all
        // widgets.
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.textAlignment = g->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        // Two ways to fail: the title's rectangle reaches outside the group box, or it is narrower
        // than the text. The message gives the part of that rectangle inside the box as the room
        // there is.
        if (!g->rect().contains(label) || label.width() < fm.horizontalAdvance(text))
            return QStringLiteral("needs %1 pixels across, has %2")
                .arg(fm.horizontalAdvance(text)).arg(label.intersected(g->rect()).width());
        return {};
    }
    auto *b = qobject_cast<QAbstractButton *>(w);
    // captionOf() knows labels, buttons and group boxes. If it learns another kind and this
    // function doesn't, the caption fails here instead of passing unmeasured.
    if (!b)
        return QStringLiteral("not a label, button or group box");
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    // The style sets aside room for the round or square indicator of radio buttons and check
    // boxes, so asking for push button contents there would give the wrong room.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton *>(b))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox *>(b))
        contents = QStyle::SE_CheckBoxContents;
    QRect room = style->subElementRect(contents, &option, b);
    int needed = fm.horizontalAdvance(text);
    int height = fm.height();
    if (contents == QStyle::SE_PushButtonContents && !b->icon().isNull()) {
        // The glyph stands beside the caption, 4 pixels away; a glyph button with a margin
        // puts it that far from its left edge.
        auto *glyph = qobject_cast<GlyphButton *>(b);
        // Moves only the left edge and leaves the right one where it is. If the style's contents
        // began at 5 and the margin were 2, the room would become 3 pixels wider.
        if (glyph && glyph->margin() >= 0)
            room.setLeft(glyph->margin());
        // A caption 70 pixels wide beside a 16-pixel glyph needs 70 + 16 + 4 = 90.
        needed += b->iconSize().width() + 4;
        height = qMax(height, b->iconSize().height());
    }
    // An exact fit passes; one pixel over in either direction fails.
    if (needed > room.width() || height > room.height())
        return QStringLiteral("needs %1 x %2 pixels, has %3 x %4").arg(needed).arg(height).arg(room.width()).arg(room.height());
    return {};
}

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FakePlatform> fakes;
    // Built on the platform inside fakes, so it must go first. Members are destroyed in reverse
    // order of declaration, which makes its place after fakes matter.
    std::unique_ptr<MainWindow> form;
    // Plain pointers that own nothing: the main window, dialogs it holds in smart pointers, and
    // per-use windows created with it as parent. They are valid only until cleanupTestCase resets
    // the main window.
    QList<QWidget *> windows;

    // Finds a window by object name, or gives nullptr when none has it; the caller must check, as
    // a misspelt name in the table ends up here.
    QWidget *window(const char *name) const
    {
        for (QWidget *w : windows)
            if (w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // Set before the first window is built, so that the controls are made and measured in the
        // program's style.
        useProgramStyle();
        fakes = std::make_unique<FakePlatform>();
        // Gives the fake screen a picture of its full size before the main window is built. The
        // pixels are left uninitialised, since no check here looks at them.
        fakes->screen.picture = QImage(fakes->screen.screenSize, QImage::Format_RGB32);
        form = std::make_unique<MainWindow>(fakes->platform);
        windows << form.get() << form->compressionDialog.get() << form->cropOptionsDialog.get() << form->aboutWindow.get()
                << form->addTextDialog.get();
        windows << new DelayedCaptureDialog(fakes->platform, form.get()) << new ReadMeWindow(fakes->platform, form.get())
                << new MoreSoftwareWindow(fakes->platform, form.get());
        // The windows are never shown, and showing is what normally triggers polishing.
        // ensurePolished() does it for the widget and its children, so the fonts read later are
        // the ones the style and the widgets settle on.
        for (QWidget *w : windows)
            w->ensurePolished();
    }

    void cleanupTestCase()
    {
        form.reset(); // and the per-use windows it owns
        fakes.reset();
    }

    // A font sized in points takes pixels in proportion to the resolution: 9 points are 12 pixels
    // at 96 per inch but 15 at 120. At another value the measurements below would not be those of
    // the design.
    void measuredAtTheDesignedResolution() { QCOMPARE(screenPixelsPerInch(), 96); }

    void everyCaptionIsWhole_data()
    {
        QTest::addColumn<int>("row");
        // c must be a reference into the array, because the row number is its address minus the
        // start; a copy would give a meaningless number. Passing an int also spares declaring
        // Caption as a meta type.
        for (const Caption &c : kCaptions)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(c.window, c.control))) << int(&c - kCaptions);
    }

    void everyCaptionIsWhole()
    {
        QFETCH(int, row);
        const Caption &c = kCaptions[row];
        QWidget *w = window(c.window);
        QVERIFY2(w, c.window);
        QWidget *control = nullptr;
        // Searches only controls that have a caption, so one that exists but has lost its text is
        // reported as not found.
        for (QWidget *candidate : captioned(w))
            if (candidate->objectName() == QLatin1String(c.control))
                control = candidate;
        QVERIFY2(control, c.control);
        if (isWrapped(control))
            QVERIFY2(captionOf(control).startsWith(QString::fromLatin1(c.text)), qPrintable(captionOf(control)));
        else
            QCOMPARE(captionOf(control), QString::fromLatin1(c.text));
        // QFontInfo names the face really in use, while the font itself only names the one asked
        // for. A silent substitute on a machine without the fonts is caught by the next check,
        // before its widths are measured.
        const QString face = QFontInfo(control->font()).family();
        QVERIFY2(kSetUpFaces.contains(face), qPrintable(face));
        // On a scaled screen a bitmap face would be drawn at its unscaled size.
        if (qApp->devicePixelRatio() > 1)
            QVERIFY2(QFontDatabase::isSmoothlyScalable(face), qPrintable(face + QStringLiteral(" does not scale")));
        const QString cut = whatIsCut(control);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("\"%1\" in %2: %3").arg(captionOf(control), face, cut)));
    }

    // No captioned control of any window is missing from the table.
    void theTableHoldsEveryCaption()
    {
        // Collects all the gaps before failing, so that one run names every control still to be
        // added.
        QStringList missing;
        for (QWidget *w : windows)
            for (QWidget *control : captioned(w)) {
                // Both names have to match, since control names repeat between windows: "okButton"
                // stands in several of them.
                const bool listed = std::any_of(std::begin(kCaptions), std::end(kCaptions), [&](const Caption &c) {
                    return w->objectName() == QLatin1String(c.window) && control->objectName() == QLatin1String(c.control);
                });
                if (!listed)
                    missing << w->objectName() + QLatin1Char(' ') + control->objectName();
            }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

// Creates the application object that widgets need and then runs the private slots. The moc file
// included after it carries the meta-object code, needed because a class with Q_OBJECT is defined
// in a .cpp file.
QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
