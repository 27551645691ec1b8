// The crop options and add-text dialogs: each held against its layout, the add-text
// dialog's own handlers, and the choice carried out after the crop options dialog.
#include "CropTestSupport.h"

#include "app/Layout.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Row {
    const char *name;
    const char *parent;
    QRect place;
    const char *text; // caption, title or label text; nullptr: none to compare
    int pixelHeight;
    bool bold;
    TColor color;
    const char *family = "MS Sans Serif";
    const char *hint = "";
};

const Row kFrmoptLayout[] = {
    {"Label1", "Frmopt", {16, 8, 361, 25}, "What would you like to do with this cropped image?", 13, true, clNavy},
    {"ScrollBox1", "Frmopt", {32, 40, 273, 153}, nullptr, 11, false, clBlack},
    {"Image3", "Frmopt", {422, 18, 67, 55}, nullptr, 11, false, clBlack},
    {"Image2", "Frmopt", {310, 90, 43, 31}, nullptr, 11, false, clBlack},
    {"Label2", "Frmopt", {354, 94, 207, 43}, "Here is your cropped image! (The box may be larger than the image).", 12, false, clNavy, "Terminal"},
    {"GroupBox1", "Frmopt", {33, 204, 272, 197}, "Options", 13, true, clBlack},
    {"OptionJ", "GroupBox1", {36, 36, 157, 17}, "Save as JPEG", 13, true, clBlack},
    {"OptionB", "GroupBox1", {36, 68, 149, 17}, "Save as BITMAP", 13, true, clBlack},
    {"OptionP", "GroupBox1", {36, 100, 189, 17}, "Pass into PC Paintbrush", 13, true, clBlack},
    {"OptionC", "GroupBox1", {36, 162, 165, 17}, "Cancel and Return", 13, true, clBlack},
    {"Label3", "Frmopt", {312, 214, 241, 43}, "You can include a text message directly into the image.  Just click the button below.", 12, false, clNavy, "Terminal"},
    {"cmdtext", "Frmopt", {349, 268, 164, 25}, "Click here to add text!", 11, false, clBlack, "MS Sans Serif", "Copy text message into the image."},
    {"Button1", "Frmopt", {448, 380, 75, 25}, "OK", 11, false, clBlack},
};

const Row kFrmtextLayout[] = {
    {"Label1", "Frmtext", {16, 8, 409, 65}, "The text you enter below will be displayed on your cropped picture!  You also have many options on how you want the text to appear.  Don't worry if you make a mistake, as Glimmora returns you back to the unmarked image whenever you enter this screen!", 12, false, clNavy, "Terminal"},
    {"Edbox1", "Frmtext", {16, 94, 409, 28}, "", 16, false, clBlack},
    {"GroupBox1", "Frmtext", {33, 135, 185, 90}, "Where should the text start?", 11, false, clBlack},
    {"radleft", "GroupBox1", {12, 21, 165, 17}, "Left side of the picture", 11, false, clBlack},
    {"rad25", "GroupBox1", {12, 37, 165, 17}, "1/4 way across the pictrue", 11, false, clBlack},
    {"rad50", "GroupBox1", {12, 53, 165, 17}, "1/2 way across the picture", 11, false, clBlack},
    {"rad75", "GroupBox1", {12, 69, 165, 17}, "3/4 way across the picture", 11, false, clBlack},
    {"GroupBox2", "Frmtext", {241, 136, 185, 89}, "Where should the text be at?", 11, false, clBlack},
    {"radtop", "GroupBox2", {12, 20, 157, 17}, "Top of picture", 11, false, clBlack},
    {"radmid", "GroupBox2", {12, 36, 165, 17}, "Middle of picture", 11, false, clBlack},
    {"radbot", "GroupBox2", {12, 52, 165, 17}, "Bottom of picture", 11, false, clBlack},
    {"GroupBox3", "Frmtext", {33, 232, 185, 89}, "What sized text do you want?", 11, false, clBlack},
    {"radsmall", "GroupBox3", {13, 20, 113, 17}, " Small", 11, false, clBlack},
    {"radmedium", "GroupBox3", {13, 40, 113, 17}, " Medium", 13, false, clBlack},
    {"radlarge", "GroupBox3", {13, 60, 113, 21}, "Large", 16, false, clBlack},
    {"GroupBox4", "Frmtext", {242, 232, 185, 89}, "What color text?", 11, false, clBlack},
    {"radred", "GroupBox4", {11, 20, 46, 17}, "Red", 11, false, clRed},
    {"radblue", "GroupBox4", {11, 36, 46, 17}, "Blue", 11, false, clBlue},
    {"radblack", "GroupBox4", {11, 52, 54, 17}, "Black", 11, false, clBlack},
    {"radgreen", "GroupBox4", {91, 20, 54, 17}, "Green", 11, false, clGreen},
    {"radnavy", "GroupBox4", {91, 36, 46, 17}, "Navy", 11, false, clNavy},
    {"radaqua", "GroupBox4", {91, 52, 54, 17}, "Aqua", 11, false, clAqua},
    {"BitBtn1", "Frmtext", {128, 331, 81, 25}, "Cancel", 16, false, clBlack},
    {"BitBtn2", "Frmtext", {224, 331, 81, 25}, "OK", 16, false, clBlack},
};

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

void addRows(const Row *begin, const Row *end)
{
    QTest::addColumn<int>("index");
    for (const Row *r = begin; r != end; ++r)
        QTest::newRow(r->name) << int(r - begin);
}

void checkRow(QWidget *window, const Row &row)
{
    auto *w = window->findChild<QWidget *>(QString::fromLatin1(row.name));
    QVERIFY2(w, row.name);
    QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    QCOMPARE(w->geometry(), row.place);
    if (row.text)
        QCOMPARE(textOf(w), QString::fromLatin1(row.text));
    QCOMPARE(w->toolTip(), QString::fromLatin1(row.hint));
    QCOMPARE(w->font().pixelSize(), row.pixelHeight);
    QCOMPARE(w->font().bold(), row.bold);
    QCOMPARE(w->font().family(), QString::fromLatin1(row.family));
    QCOMPARE(w->palette().color(QPalette::WindowText), toQColor(row.color));
}

// Runs the add-text dialog modally; act sets it up and closes it from inside.
void runFrmtext(TFrmtext &dialog, std::function<void()> act)
{
    whenShown(&dialog, act);
    dialog.exec();
}

QStringList checkedIn(QWidget *dialog)
{
    QStringList names;
    for (QRadioButton *b : dialog->findChildren<QRadioButton *>())
        if (b->isChecked())
            names << b->objectName();
    names.sort();
    return names;
}

} // namespace

class CropDialogsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CropWindows> w;

private slots:
    void init() { w = std::make_unique<CropWindows>(QImage(64, 48, QImage::Format_RGB32)); }
    void cleanup() { w.reset(); }

    void frmoptMatchesItsLayout_data() { addRows(std::begin(kFrmoptLayout), std::end(kFrmoptLayout)); }
    void frmoptMatchesItsLayout()
    {
        QFETCH(int, index);
        checkRow(w->frmopt.get(), kFrmoptLayout[index]);
    }

    void frmoptWindow()
    {
        TFrmopt &d = *w->frmopt;
        QCOMPARE(Frmopt, &d);
        QCOMPARE(d.windowTitle(), QStringLiteral("Glimmora (Save an area)"));
        QCOMPARE(d.font().pixelSize(), 11);
        QVERIFY(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(d.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(!(d.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(d.ScrollBox1->widget(), d.Image1);
        QVERIFY(d.Image1->autoSize());
        QCOMPARE(d.Image1->toolTip(), QStringLiteral("Here is your cropped image.  Choose an option below."));
        QVERIFY(d.Image3->isHidden());
        QCOMPARE(checkedIn(&d), QStringList{QStringLiteral("OptionC")});
        // The hand: 32 x 32, white with a dark outline, transparent around it.
        const QImage hand = d.Image2->pixmap().toImage();
        QCOMPARE(hand.size(), QSize(32, 32));
        QCOMPARE(qAlpha(hand.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(hand.pixel(31, 31)), 0);
        int white = 0, dark = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb p = hand.pixel(x, y);
                white += qAlpha(p) == 255 && qGray(p) == 255;
                dark += qAlpha(p) > 200 && qGray(p) < 64;
            }
        QVERIFY(white > 100);
        QVERIFY(dark > 40);
        // The pencil glyph, with its own greyed image.
        const QIcon glyph = d.cmdtext->icon();
        QCOMPARE(d.cmdtext->iconSize(), QSize(16, 16));
        const QImage normal = glyph.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage greyed = glyph.pixmap(16, 16, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(16, 16));
        QVERIFY(normal != greyed);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(qRed(greyed.pixel(x, y)) == qGreen(greyed.pixel(x, y)), true);

        // Centred when first shown, then it stays where it was put.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.frameGeometry().size(), QSize(571, 439));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(qAbs(d.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(d.frameGeometry().center().y() - screen.center().y()) <= 1);
        d.move(20, 30);
        d.hide();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.pos(), QPoint(20, 30));
        // Esc does not close it: there is no cancel button.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        d.hide();
    }

    void frmtextMatchesItsLayout_data() { addRows(std::begin(kFrmtextLayout), std::end(kFrmtextLayout)); }
    void frmtextMatchesItsLayout()
    {
        QFETCH(int, index);
        checkRow(w->frmtext.get(), kFrmtextLayout[index]);
    }

    void frmtextWindow()
    {
        TFrmtext &d = *w->frmtext;
        QCOMPARE(Frmtext, &d);
        QCOMPARE(d.windowTitle(), QStringLiteral("Glimmora - Add Some Text"));
        QCOMPARE(d.font().pixelSize(), 16);
        QCOMPARE(d.Edbox1->maxLength(), 75);
        QVERIFY(d.BitBtn2->isDefault());
        QVERIFY(!d.BitBtn1->isDefault());
        QVERIFY(!d.BitBtn1->icon().isNull() && !d.BitBtn2->icon().isNull());
        whenShown(&d, [&d] { d.BitBtn2->click(); });
        d.exec();
        QCOMPARE(d.frameGeometry().size(), QSize(459, 396));
    }

    void frmtextStartsReadableAtTheTopLeft()
    {
        TFrmtext &d = *w->frmtext;
        QVERIFY(d.Edbox1->text().isEmpty());
        QCOMPARE(checkedIn(&d), (QStringList{"radblack", "radleft", "radmedium", "radtop"}));
        QCOMPARE(TextSize, kMediumTextSize);
        QCOMPARE(TextColor, clBlack);
    }

    void okTakesTheCheckedColour_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<TColor>("color");
        QTest::newRow("red") << "radred" << clRed;
        QTest::newRow("blue") << "radblue" << clBlue;
        QTest::newRow("black") << "radblack" << clBlack;
        QTest::newRow("green") << "radgreen" << clGreen;
        QTest::newRow("navy") << "radnavy" << clNavy;
        QTest::newRow("aqua") << "radaqua" << clAqua;
    }
    void okTakesTheCheckedColour()
    {
        QFETCH(QString, button);
        QFETCH(TColor, color);
        TFrmtext &d = *w->frmtext;
        // Start from a colour other than the one under test.
        runFrmtext(d, [&d, &button] {
            (button == "radaqua" ? d.radred : d.radaqua)->click();
            d.BitBtn2->click();
        });
        runFrmtext(d, [&d, &button] {
            d.findChild<QRadioButton *>(button)->click();
            d.BitBtn2->click();
        });
        QCOMPARE(TextColor, color);
    }

    void sizesGrowFromSmallToLarge()
    {
        TFrmtext &d = *w->frmtext;
        QList<int> sizes;
        for (QRadioButton *b : {d.radsmall, d.radmedium, d.radlarge}) {
            runFrmtext(d, [&d, b] {
                b->click();
                d.BitBtn2->click();
            });
            sizes << TextSize;
        }
        QVERIFY(sizes[0] > 0);
        QVERIFY(sizes[0] < sizes[1]);
        QVERIFY(sizes[1] < sizes[2]);
    }

    void okKeepsTextAndChoicesForTheNextUse()
    {
        TFrmtext &d = *w->frmtext;
        runFrmtext(d, [&d] {
            QTest::keyClicks(d.Edbox1, QStringLiteral("Holiday 2026"));
            d.rad50->click();
            d.radbot->click();
            d.radlarge->click();
            d.radnavy->click();
            QTest::keyClick(d.Edbox1, Qt::Key_Return); // Enter presses OK
        });
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Edbox1->text(), QStringLiteral("Holiday 2026"));
        QCOMPARE(TextSize, kLargeTextSize);
        QCOMPARE(TextColor, clNavy);
        QCOMPARE(checkedIn(&d), (QStringList{"rad50", "radbot", "radlarge", "radnavy"}));
    }

    void cancelEmptiesTheTextAndGoesBackToTheLastChoices_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }
    void cancelEmptiesTheTextAndGoesBackToTheLastChoices()
    {
        QFETCH(QString, how);
        TFrmtext &d = *w->frmtext;
        runFrmtext(d, [&d] {
            d.Edbox1->setText(QStringLiteral("kept"));
            d.rad25->click();
            d.radred->click();
            d.BitBtn2->click();
        });
        runFrmtext(d, [&d, &how] {
            QCOMPARE(d.Edbox1->text(), QStringLiteral("kept"));
            d.Edbox1->setText(QStringLiteral("changed my mind"));
            d.rad75->click();
            d.radmid->click();
            d.radsmall->click();
            d.radgreen->click();
            if (how == "button")
                d.BitBtn1->click();
            else if (how == "escape")
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QVERIFY(!d.isVisible());
        QVERIFY(d.Edbox1->text().isEmpty());
        QCOMPARE(TextColor, clRed);
        QCOMPARE(TextSize, kMediumTextSize);
        QCOMPARE(checkedIn(&d), (QStringList{"rad25", "radmedium", "radred", "radtop"}));
    }

    void textIsLimitedTo75Characters()
    {
        TFrmtext &d = *w->frmtext;
        runFrmtext(d, [&d] {
            QTest::keyClicks(d.Edbox1, QString(80, QLatin1Char('x')));
            d.BitBtn2->click();
        });
        QCOMPARE(d.Edbox1->text(), QString(75, QLatin1Char('x')));
    }

    void doCropOptionFollowsTheFirstCheckedButton_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("editorThere");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("cancel") << "OptionC" << true << "confirmation";
        QTest::newRow("jpeg") << "OptionJ" << true << "jpg";
        QTest::newRow("bitmap") << "OptionB" << true << "bmp";
        QTest::newRow("editor") << "OptionP" << true << "editor";
        QTest::newRow("editor missing") << "OptionP" << false << "not found";
    }
    void doCropOptionFollowsTheFirstCheckedButton()
    {
        QFETCH(QString, option);
        QFETCH(bool, editorThere);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        if (editorThere)
            w->fakes.programs.existing << PaintbrushPath;
        w->frmopt->findChild<QRadioButton *>(option)->setChecked(true);
        w->form->Image4->assign(makeBitmap(3, 2, 24));
        bool askedLevel = false;
        whenShown(w->frmcomp.get(), [&] {
            askedLevel = true;
            w->frmcomp->Button1->click();
        });
        w->frmopt->DoCropOption();
        const bool wroteTemp = QFileInfo::exists(QStringLiteral("tempbitm.bmp"));
        QDir::setCurrent(previous);

        const auto &messages = w->fakes.messages;
        QCOMPARE(messages.confirmations,
                 outcome == "confirmation" ? QStringList{"You chose cancel. Nothing was done. "} : QStringList{});
        QCOMPARE(messages.informations,
                 outcome == "not found"
                     ? QStringList{"PC Paintbrush was not found in the default windows directory on your system! "
                                   "You cannot edit with PC Paintbrush if it is not in the default directory on "
                                   "your system. "}
                     : QStringList{});
        QCOMPARE(askedLevel, outcome == "jpg");
        const auto &calls = w->fakes.saveDialogs.calls;
        QCOMPARE(int(calls.size()), outcome == "jpg" || outcome == "bmp" ? 1 : 0);
        if (!calls.empty())
            QCOMPARE(calls.front().settings.defaultExtension, outcome);
        QCOMPARE(int(w->fakes.programs.starts.size()), outcome == "editor" ? 1 : 0);
        QCOMPARE(wroteTemp, outcome == "editor");
        QVERIFY(messages.errors.isEmpty());
    }
};

QTEST_MAIN(CropDialogsTest)
#include "crop_dialogs_test.moc"
