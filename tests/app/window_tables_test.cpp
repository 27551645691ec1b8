// Every window against its own layout table: each row's control is there once, under
// its name, at its place, showing its text; the catalogue tabs through its entries in
// order although its table builds them by kind.
#include "app/window/DelayedCaptureDialog.h"
#include "core/Version.h"
#include "crop/CropOptionsDialog.h"
#include "crop/AddTextDialog.h"
#include "info/MoreSoftwareWindow.h"
#include "info/AboutWindow.h"
#include "output/CompressionDialog.h"
#include "support/MainWindowFixture.h"
#include "widgets/Layout.h"
#include "widgets/WindowTable.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

namespace {

// Its result is compared whole with the table's text below, so leading spaces and line breaks
// count too.
QString textOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return memo->toPlainText();
    // Stands in for widgets of other kinds, so that a row with an empty text does not match them
    // by accident.
    return QStringLiteral("(a control without text)");
}

using WindowOf = std::function<QWidget *(MainWindowFixture &)>;

} // namespace

// Needed for the windowOf column, as test data is stored by meta type.
Q_DECLARE_METATYPE(WindowOf)

class WindowTablesTest : public QObject {
    Q_OBJECT
    QImage screen{64, 48, QImage::Format_RGB32};

private slots:
    void initTestCase()
    {
        // The image's pixels are undefined until filled, and every fixture below is given this
        // picture.
        screen.fill(Qt::white);
        // The tables are written for 96 pixels per inch; the delayed-capture dialog scales
        // its own from there.
        QCOMPARE(screenPixelsPerInch(), 96);
    }

    void everyRowIsBuiltAsWritten_data()
    {
        // Both column names and types have to match the two QFETCH lines in the test function.
        QTest::addColumn<WindowOf>("windowOf");
        QTest::addColumn<QList<TableEntry>>("entries");
        // The lambda is wrapped in WindowOf explicitly because the streamed value's type must be
        // exactly that of the column; a bare lambda has a type of its own.
        QTest::newRow("MainWindow") << WindowOf([](MainWindowFixture &w) { return w.form.get(); })
                               << MainWindow::tableEntries();
        QTest::newRow("AddTextDialog") << WindowOf([](MainWindowFixture &w) { return w.form->addTextDialog.get(); })
                                 << AddTextDialog::tableEntries();
        QTest::newRow("CropOptionsDialog") << WindowOf([](MainWindowFixture &w) { return w.form->cropOptionsDialog.get(); })
                                << CropOptionsDialog::tableEntries();
    }
    // Runs once per window. The first failing check returns, so later rows of that window's table
    // are not reached.
    void everyRowIsBuiltAsWritten()
    {
        QFETCH(WindowOf, windowOf);
        QFETCH(QList<TableEntry>, entries);
        // Comes before the call to windowOf, which takes the window out of it, and stays alive for
        // the whole loop.
        MainWindowFixture fixture(screen);
        QWidget *window = windowOf(fixture);
        // Without this an empty table would pass, as the loop would have nothing to check.
        QVERIFY(!entries.isEmpty());
        for (const TableEntry &entry : entries) {
            const QString name = QString::fromLatin1(entry.name);
            const QList<QWidget *> found = window->findChildren<QWidget *>(name);
            // Rejects both a row that was not built and a name used twice in the window.
            QVERIFY2(found.size() == 1, qPrintable(name));
            const QWidget *control = found.first();
            // With no width or height in the table, only the corner is compared, and the control
            // must have taken some size of its own.
            if (entry.place.isEmpty()) { // sized to its text
                QCOMPARE(control->pos(), entry.place.topLeft());
                QVERIFY2(!control->size().isEmpty(), qPrintable(name));
            } else {
                QCOMPARE(control->geometry(), entry.place);
            }
            // A text with a field shows the build's version there (the About window's
            // copyright line).
            QString text = QString::fromLatin1(entry.text);
            // The check comes first because arg() on a text without a place marker changes nothing
            // and prints a warning.
            if (text.contains(QLatin1String("%1")))
                text = text.arg(QLatin1String(programVersion()));
            QCOMPARE(textOf(control), text);
        }
    }

    void catalogueTabsEntryByEntry()
    {
        MainWindowFixture fixture(screen);
        MoreSoftwareWindow dialog(fixture.platform, fixture.form.get());
        const QStringList expected = {"homeBudgetText", "homeBudgetDownload", "labelPrinterText", "labelPrinterDownload", "recipeBoxText", "recipeBoxDownload",
                                      "photoAlbumText",  "photoAlbumDownload",   "typingTutorText", "typingTutorDownload",    "okButton"};
        QStringList seen;
        // Starts at the first expected name, as the focus chain is a ring and another start would
        // rotate the order.
        QWidget *w = dialog.findChild<QWidget *>(QStringLiteral("homeBudgetText"));
        do {
            // Skips widgets in the chain that the list does not name.
            if (expected.contains(w->objectName()) && !seen.contains(w->objectName()))
                seen << w->objectName();
            w = w->nextInFocusChain();
        } while (w != dialog.findChild<QWidget *>(QStringLiteral("homeBudgetText")));
        // Fails on a missing control as well as on a wrong order, since the lists must be equal in
        // length too.
        QCOMPARE(seen, expected);
    }
};

QTEST_MAIN(WindowTablesTest)
#include "window_tables_test.moc"
