// Every fixed caption of every window is seen whole: each label, radio button, check box,
// button and group box caption, measured in the program's style with the faces the set-up
// installs at the designed 96 pixels per inch, fits the box its layout gives it; on a
// screen scaled by 2 as well, in faces that scale.
#include "app/TForm1.h"
#include "app/TFrmmenus.h"
#include "crop/TFrmopt.h"
#include "crop/TFrmtext.h"
#include "support/FakePlatform.h"
#include "info/TFrmdownld.h"
#include "info/TFrmtext2.h"
#include "info/Tfrmdisc.h"
#include "output/Tfrmcomp.h"
#include "widgets/GlyphButton.h"
#include "widgets/Layout.h"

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

// Builds the program's windows once on a fake platform, without showing them, and checks their
// captions against a table in both directions. From the table to the windows, each row's control
// is found by name, its text and face are compared, and whatIsCut() asks the widget's own style
// how much room the caption has. From the windows to the table, every captioned control must have
// a row, so a new one cannot go unmeasured. The tests share the windows that initTestCase() makes
// and change nothing in them.
struct Caption {
    // Object names, matched exactly and with case: "Form1" but "frmcomp".
    const char *window;
    const char *control;
    // A word-wrapped label by the opening words of its text; every other caption whole.
    const char *text;
};

// The window and control together are the key, since names such as Label1 and Button1 recur from
// window to window. Texts that do not wrap are compared in full, so the leading space of " Small"
// counts, and so would an & marking an access key.
const Caption kCaptions[] = {
    {"Form1", "Label1", "The entire screen picture is already"},
    {"Form1", "cmdhelpl", "Read Me"},
    {"Form1", "cmdexit", "Exit"},
    {"Form1", "Button1", "About"},
    {"Form1", "Button2", "More Software"},
    {"Form1", "GroupBox2", "Capture or Crop"},
    {"Form1", "cmdcap", "Capture New Screen"},
    {"Form1", "cmdarea", "Capture An Area"},
    {"Form1", "Button3", "Capture Pulldown Menus"},
    {"Form1", "GroupBox3", "Save Entire Image"},
    {"Form1", "cmdjpeg", "Save As Jpeg"},
    {"Form1", "cmdbitm", "Save As Bitmap"},
    {"Form1", "GroupBox4", "Other Options"},
    {"Form1", "cmdpass", "Pass To Paintbrush"},
    {"Form1", "cmdprint", "Print"},
    {"frmcomp", "Label1", "A nice advantage of this software"},
    {"frmcomp", "Label2", "Choose a compression option below for"},
    {"frmcomp", "Label3", "the quality of the image much"},
    {"frmcomp", "GroupBox1", "JPEG Compression Options"},
    {"frmcomp", "RadioButton1", "10  (Highest image compression, but lower picture quality)"},
    {"frmcomp", "RadioButton2", "25"},
    {"frmcomp", "RadioButton3", "50"},
    {"frmcomp", "RadioButton4", "75"},
    {"frmcomp", "RadioButton5", "100  (Lowest image compression, but highest picture quality)"},
    {"frmcomp", "Button1", "OK"},
    {"Frmopt", "Label1", "What would you like to do"},
    {"Frmopt", "Label2", "Here is your cropped image! (The"},
    {"Frmopt", "Label3", "You can include a text message"},
    {"Frmopt", "GroupBox1", "Options"},
    {"Frmopt", "OptionJ", "Save as JPEG"},
    {"Frmopt", "OptionB", "Save as BITMAP"},
    {"Frmopt", "OptionP", "Pass into PC Paintbrush"},
    {"Frmopt", "OptionC", "Cancel and Return"},
    {"Frmopt", "cmdtext", "Click here to add text!"},
    {"Frmopt", "Button1", "OK"},
    {"frmdisc", "GroupBox2", "Disclaimer"},
    {"frmdisc", "Label2", "No warranties express or implied. Brambleway"},
    {"frmdisc", "Label3", "to loss of data, loss of"},
    {"frmdisc", "Label4", "By using this software, you are"},
    {"frmdisc", "Label1", "Glimmora Version " GLIMMORA_VERSION "  Copyright (c)"},
    {"frmdisc", "Button1", "Return"},
    {"Frmtext", "Label1", "The text you enter below will"},
    {"Frmtext", "GroupBox1", "Where should the text start?"},
    {"Frmtext", "radleft", "Left side of the picture"},
    {"Frmtext", "rad25", "1/4 way across the pictrue"},
    {"Frmtext", "rad50", "1/2 way across the picture"},
    {"Frmtext", "rad75", "3/4 way across the picture"},
    {"Frmtext", "GroupBox2", "Where should the text be at?"},
    {"Frmtext", "radtop", "Top of picture"},
    {"Frmtext", "radmid", "Middle of picture"},
    {"Frmtext", "radbot", "Bottom of picture"},
    {"Frmtext", "GroupBox3", "What sized text do you want?"},
    {"Frmtext", "radsmall", " Small"},
    {"Frmtext", "radmedium", " Medium"},
    {"Frmtext", "radlarge", "Large"},
    {"Frmtext", "GroupBox4", "What color text?"},
    {"Frmtext", "radred", "Red"},
    {"Frmtext", "radblue", "Blue"},
    {"Frmtext", "radblack", "Black"},
    {"Frmtext", "radgreen", "Green"},
    {"Frmtext", "radnavy", "Navy"},
    {"Frmtext", "radaqua", "Aqua"},
    {"Frmtext", "BitBtn1", "Cancel"},
    {"Frmtext", "BitBtn2", "OK"},
    {"Frmmenus", "Label3", "Many times you may want to"},
    {"Frmmenus", "Label4", "capturing the screen, allowing you to"},
    {"Frmmenus", "Label1", "If you simply want to do"},
    {"Frmmenus", "Label2", "Once you click \"Start\" below, this"},
    {"Frmmenus", "Label5", "displayed on your screen until the"},
    {"Frmmenus", "cmdstart", "Start"},
    {"Frmmenus", "BitBtn2", "Cancel"},
    {"Frmtext2", "Cmdexit", "Exit"},
    {"Frmdownld", "Label1", "The programs listed below are free"},
    {"Frmdownld", "Label3", "Home Budget"},
    {"Frmdownld", "cmddown2", "Download Here"},
    {"Frmdownld", "Label4", "Label Printer"},
    {"Frmdownld", "cmddown3", "Download Here"},
    {"Frmdownld", "Label5", "Recipe Box"},
    {"Frmdownld", "cmddown4", "Download Here"},
    {"Frmdownld", "Label7", "Photo Album Maker"},
    {"Frmdownld", "Cmdsd", "Download Here"},
    {"Frmdownld", "Label6", "Typing Tutor Deluxe"},
    {"Frmdownld", "Cmdbp", "Download Here"},
    {"Frmdownld", "BitBtn1", "OK"},
};

// The faces scripts/install-deps installs (fonts-liberation, fonts-dejavu-core,
// fonts-terminus-otb); a caption measured in any other face proves nothing here.
const QStringList kSetUpFaces = {"Liberation Sans", "Liberation Sans Narrow", "Liberation Mono",
                                 "Liberation Serif", "DejaVu Sans", "DejaVu Sans Mono",
                                 "DejaVu Serif", "Terminus"};

// QAbstractButton covers push buttons, radio buttons and check boxes alike. Any other widget, and
// a label without text, gives an empty caption, which captioned() takes as nothing to check.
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

// Decides how a caption is compared: by its opening words when this is true, whole otherwise.
// Widgets that are not labels give false.
bool isWrapped(const QWidget *w)
{
    auto *l = qobject_cast<const QLabel *>(w);
    return l && l->wordWrap();
}

// The captioned controls of a window (and not of the windows it owns).
QList<QWidget *> captioned(QWidget *window)
{
    QList<QWidget *> found;
    // findChildren() searches to any depth and so also enters windows that have this one as
    // parent. Their controls report a different window(), which keeps them from being counted here
    // a second time.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && !captionOf(w).isEmpty())
            found << w;
    return found;
}

// The & of an access key is not drawn as a character, so measuring it would ask for more width
// than the caption takes. The argument is a copy; the widget keeps its text.
QString withoutAccessMarks(QString text) { return text.remove(QLatin1Char('&')); }

// What is missing for the caption to be seen whole, or an empty text when it is.
QString whatIsCut(QWidget *w)
{
    const QFontMetrics fm(w->font());
    const QString text = withoutAccessMarks(captionOf(w));
    QStyle *style = w->style();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        // The margin comes off all four sides: with a margin of 2, contents of 100 x 20 leave 96 x
        // 16.
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // With wrapping on, lines break at the width of room, so a text that is too long shows up
        // as too much height; without it, as too much width.
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        // The result is not clipped to room, which is what lets the comparison below notice an
        // overflow.
        const QRect needed = fm.boundingRect(room, flags, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            return QStringLiteral("needs %1 x %2 pixels, has %3 x %4")
                .arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height());
        return {};
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        // QGroupBox keeps its own initStyleOption() protected, so the fields the style needs to
        // place the title are filled in by hand.
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.textAlignment = g->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        // Two ways to fail: the title's rectangle sticks out of the box, or it is narrower than
        // the text. The message gives the part of the rectangle inside the box, which is the width
        // that can be seen.
        if (!g->rect().contains(label) || label.width() < fm.horizontalAdvance(text))
            return QStringLiteral("needs %1 pixels across, has %2")
                .arg(fm.horizontalAdvance(text)).arg(label.intersected(g->rect()).width());
        return {};
    }
    // Only buttons are left by now. A kind of widget not handled here is reported as a failure
    // instead of passing unmeasured.
    auto *b = qobject_cast<QAbstractButton *>(w);
    if (!b)
        return QStringLiteral("not a label, button or group box");
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    // Radio buttons and check boxes have contents rectangles of their own, which leave out the
    // indicator; a push button's rectangle would credit them with too much room.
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
        // setLeft() moves the left edge and leaves the right one where it is, so the width
        // changes: from a left edge of 6, a margin of 2 gives 4 pixels more. A negative margin
        // leaves the style's rectangle alone.
        if (glyph && glyph->margin() >= 0)
            room.setLeft(glyph->margin());
        // A caption 60 pixels wide beside a 16 pixel glyph needs 60 + 16 + 4 = 80.
        needed += b->iconSize().width() + 4;
        // Glyph and text stand side by side, so the taller one sets the height.
        height = qMax(height, b->iconSize().height());
    }
    if (needed > room.width() || height > room.height())
        return QStringLiteral("needs %1 x %2 pixels, has %3 x %4").arg(needed).arg(height).arg(room.width()).arg(room.height());
    return {};
}

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FakePlatform> fakes;
    // Declared after fakes, so that it is destroyed first even if cleanupTestCase() never runs: it
    // is built on the fake platform.
    std::unique_ptr<TForm1> form;
    // Plain pointers that own nothing; they are good until cleanupTestCase() resets form.
    QList<QWidget *> windows;

    // Null when no window has the name, which the caller must check.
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
        // Comes before any window is built, because the measurements go through each widget's
        // style.
        useProgramStyle();
        fakes = std::make_unique<FakePlatform>();
        fakes->screen.picture = QImage(fakes->screen.screenSize, QImage::Format_RGB32);
        form = std::make_unique<TForm1>(fakes->platform);
        windows << form.get() << form->frmcomp.get() << form->Frmopt.get() << form->frmdisc.get()
                << form->Frmtext.get();
        // These three are made here with form as their parent, which deletes them.
        windows << new TFrmmenus(fakes->platform, form.get()) << new TFrmtext2(fakes->platform, form.get())
                << new TFrmdownld(fakes->platform, form.get());
        // Polishing normally waits until a widget is shown, and these never are. Without this, the
        // style's changes to fonts and sizes could be missing from what is measured.
        for (QWidget *w : windows)
            w->ensurePolished();
    }

    void cleanupTestCase()
    {
        // Goes first because the windows were built on the platform that fakes holds.
        form.reset(); // and the per-use windows it owns
        fakes.reset();
    }

    // Guards the ground the other measurements stand on: 9 points make 12 pixels at 96 per inch
    // but 15 at 120.
    void measuredAtTheDesignedResolution() { QCOMPARE(screenPixelsPerInch(), 96); }

    void everyCaptionIsWhole_data()
    {
        QTest::addColumn<int>("row");
        // The loop must run by reference: the address of c less the start of the table is the
        // row's index, 2 for the third entry. Rows are named like "Form1 cmdexit", so a failure
        // tells which control it concerns.
        for (const Caption &c : kCaptions)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(c.window, c.control))) << int(&c - kCaptions);
    }

    void everyCaptionIsWhole()
    {
        QFETCH(int, row);
        const Caption &c = kCaptions[row];
        QWidget *w = window(c.window);
        // QVERIFY2 leaves the function when it fails, so the search below never gets a null
        // window.
        QVERIFY2(w, c.window);
        QWidget *control = nullptr;
        // Looks only among controls that have a caption, so one whose text has become empty counts
        // as not found.
        for (QWidget *candidate : captioned(w))
            if (candidate->objectName() == QLatin1String(c.control))
                control = candidate;
        QVERIFY2(control, c.control);
        if (isWrapped(control))
            QVERIFY2(captionOf(control).startsWith(QString::fromLatin1(c.text)), qPrintable(captionOf(control)));
        else
            QCOMPARE(captionOf(control), QString::fromLatin1(c.text));
        // QFontInfo gives the face really in use, where QFont gives the one asked for; a silent
        // substitution is caught this way.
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
        // Gathers all the missing controls before failing, so one run names every row to add.
        QStringList missing;
        for (QWidget *w : windows)
            for (QWidget *control : captioned(w)) {
                // Both names must agree; Label1 alone would match a row of some other window.
                const bool listed = std::any_of(std::begin(kCaptions), std::end(kCaptions), [&](const Caption &c) {
                    return w->objectName() == QLatin1String(c.window) && control->objectName() == QLatin1String(c.control);
                });
                if (!listed)
                    missing << w->objectName() + QLatin1Char(' ') + control->objectName();
            }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

// Makes the QApplication that widgets need, then runs initTestCase(), the tests in the order
// declared, and cleanupTestCase().
QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
