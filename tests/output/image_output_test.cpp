// The output object on its own: pictures in, files, hand-offs and print jobs out, with
// the questions answered by the test and the fake platform, and no window anywhere.
#include "core/Failure.h"
#include "core/PixelsImage.h"
#include "output/ImageOutput.h"
#include "output/JpegEncoder.h"
#include "output/OutputQuestions.h"
#include "output/TestPictures.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

namespace {

// Answers in turn and notes each question in a log shared with the other questions.
struct AnsweredName final : FileNameQuestion {
    // A reference, so that several questions write into one list and their order relative to each
    // other can be checked.
    QStringList &log;
    const char *what;
    std::deque<std::optional<QString>> answers; // none left: the user cancels
    AnsweredName(QStringList &l, const char *w) : log(l), what(w) {}
    std::optional<QString> askFileName() override
    {
        log << QString::fromLatin1(what);
        // Starts out as "cancelled", which is what is returned when the queue is empty.
        std::optional<QString> answer;
        if (!answers.empty()) {
            // The swap takes the front answer out and leaves an empty one to be popped. A queued
            // std::nullopt also means cancelled, while a queued empty string is a real answer.
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
};

// Unlike the name, the level has no way to cancel: it returns a number whatever happens, 75 unless
// the test sets another.
struct AnsweredLevel final : CompressionQuestion {
    QStringList &log;
    int level = 75;
    explicit AnsweredLevel(QStringList &l) : log(l) {}
    int askQuality() override
    {
        log << QStringLiteral("level");
        return level;
    }
};

// Always 37 x 29. Depth 24 gets the capture-like picture; the other depths get random pixels.
Graphic picture(int depth = 24)
{
    if (depth == 24) {
        // makeBitmap supplies the pixel format that belongs to 24 bits, and the picture is
        // converted to that format before it replaces the pixels.
        Bitmap b = makeBitmap(37, 29, 24);
        b.pixels = pixelsOf(captureLikePicture(37, 29, 4).convertToFormat(imageFormat(b.pixels.format())));
        return b;
    }
    return randomBitmap(37, 29, depth, 5);
}

} // namespace

// The output object, the fakes and the questions live as long as the whole run; only the folder
// and the log are renewed for each test. Checks on the number of starts, messages and print jobs
// therefore rely on a single test using each of them, and a new test must allow for what earlier
// ones left behind.
class ImageOutputTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Taken at construction, before any test changes the current folder.
    QString startDir = QDir::currentPath();
    FakePlatform fakes;
    // Members are initialised in the order they are declared: this log must precede the questions
    // that refer to it, and the fakes and questions must precede the output that is built from
    // them.
    QStringList asked;
    AnsweredName bitmapName{asked, "bitmap name"};
    AnsweredName jpegName{asked, "jpeg name"};
    AnsweredLevel level{asked};
    ImageOutput output{fakes.platform, bitmapName, jpegName, level};

    QString path(const char *name) const { return dir->filePath(QString::fromLatin1(name)); }

private slots:
    void init()
    {
        // The new folder is made before the previous one is deleted. By then cleanup() has moved
        // the process back out of it.
        dir = std::make_unique<QTemporaryDir>();
        asked.clear();
    }
    void cleanup() { QDir::setCurrent(startDir); }

    void jpegAsksTheLevelThenTheNameAndWritesWhatLibjpegTurboWrites_data()
    {
        QTest::addColumn<int>("quality");
        for (int q : {10, 25, 50, 75, 100})
            QTest::addRow("%d", q) << q;
    }
    void jpegAsksTheLevelThenTheNameAndWritesWhatLibjpegTurboWrites()
    {
        QFETCH(int, quality);
        level.level = quality;
        jpegName.answers = {path("out.jpg")};
        const Graphic source = picture();
        output.saveAsJpeg(source);
        // One shared log proves the order: the level is asked for before the name.
        QCOMPARE(asked, (QStringList{QStringLiteral("level"), QStringLiteral("jpeg name")}));
        QCOMPARE(output.jpegQuality, quality);
        QCOMPARE(output.lastFileName, path("out.jpg"));
        const QByteArray written = readAll(path("out.jpg"));
        QCOMPARE(written, cjpegOf(imageOf(std::get<Bitmap>(source).pixels), quality));
        // The holder keeps the same bytes that went to the file, along with the picture's width.
        QCOMPARE(std::get<JpegData>(output.jpegHolder).bytes, written);
        QCOMPARE(std::get<JpegData>(output.jpegHolder).width, 37);
    }

    void bitmapAsksOnlyForANameAndKeepsTheDepth_data()
    {
        QTest::addColumn<int>("depth");
        for (int d : {1, 4, 8, 16, 24, 32})
            QTest::addRow("%d", d) << d;
    }
    void bitmapAsksOnlyForANameAndKeepsTheDepth()
    {
        QFETCH(int, depth);
        bitmapName.answers = {path("out.bmp")};
        const Graphic source = picture(depth);
        output.saveAsBitmap(source);
        QCOMPARE(asked, QStringList{QStringLiteral("bitmap name")});
        QCOMPARE(output.lastFileName, path("out.bmp"));
        // QImage comparison also looks at the format, so both sides have to be RGB32 whatever
        // depth was saved.
        const QImage expected = imageOf(std::get<Bitmap>(source).pixels).convertToFormat(QImage::Format_RGB32);
        // An independent decoder reads the file, so a mistake shared by a writer and reader of our
        // own could not hide here.
        QCOMPARE(decodeWithImageMagick(path("out.bmp")), expected);
    }

    // A cancelled question writes nothing and keeps the last name; an empty name is
    // taken as the last name but writes nothing either.
    void cancelledOrEmptyNameWritesNothing_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("lastName");
        QTest::newRow("jpeg cancelled") << true << std::optional<QString>() << QStringLiteral("earlier");
        QTest::newRow("bitmap cancelled") << false << std::optional<QString>() << QStringLiteral("earlier");
        // An optional that holds an empty string: the question was answered, unlike the cancelled
        // rows above, so the last name becomes empty.
        QTest::newRow("jpeg empty") << true << std::optional<QString>(QString()) << QString();
        QTest::newRow("bitmap empty") << false << std::optional<QString>(QString()) << QString();
    }
    void cancelledOrEmptyNameWritesNothing()
    {
        QFETCH(bool, jpeg);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, lastName);
        QVERIFY(QDir::setCurrent(dir->path()));
        // Set by hand, since the shared output object may still carry a name and a JPEG from an
        // earlier test. Clearing the holder makes the last check speak for this call only.
        output.lastFileName = QStringLiteral("earlier");
        output.jpegHolder = {};
        (jpeg ? jpegName : bitmapName).answers = {answer};
        if (jpeg)
            output.saveAsJpeg(picture());
        else
            output.saveAsBitmap(picture());
        QCOMPARE(output.lastFileName, lastName);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The JPEG is encoded before its name is asked for.
        QCOMPARE(std::holds_alternative<JpegData>(output.jpegHolder), jpeg);
    }

    void aFileThatCannotBeWrittenFailsAndLeavesWhatIsThere_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("jpeg") << true;
        QTest::newRow("bitmap") << false;
    }
    void aFileThatCannotBeWrittenFailsAndLeavesWhatIsThere()
    {
        QFETCH(bool, jpeg);
        // A folder already occupies the target name, so no file can be created there, even by
        // root.
        const QString target = path("folder");
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder")));
        (jpeg ? jpegName : bitmapName).answers = {target};
        // Stays empty if nothing is thrown, and the comparison below then fails.
        QString message;
        try {
            if (jpeg)
                output.saveAsJpeg(picture());
            else
                output.saveAsBitmap(picture());
        } catch (const Failure &failure) {
            message = failure.message();
        }
        QCOMPARE(message, QStringLiteral("Cannot create file %1").arg(target));
        QVERIFY(QFileInfo(target).isDir());
        // Hidden entries are listed too, so a forgotten partial file would show up.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("folder")});
        // The name is taken as the last one even though writing to it failed.
        QCOMPARE(output.lastFileName, target);
    }

    void editorIsStartedOnTheTemporaryBitmapOnlyWhereItIs()
    {
        QVERIFY(QDir::setCurrent(dir->path()));
        const QString editor = QStringLiteral("/opt/editor/pbrush");
        // The fake does not know this editor yet, so the given text is shown and neither a start
        // nor a file follows.
        output.openInEditor(picture(), editor, QStringLiteral("not there"));
        QCOMPARE(fakes.messages.informations, QStringList{QStringLiteral("not there")});
        QVERIFY(fakes.programs.starts.empty());
        QVERIFY(!QFile::exists(path(kTempBitmapName)));

        fakes.programs.existing << editor;
        // An 8-bit picture, so the temporary bitmap is also checked at a depth other than 24.
        const Graphic source = picture(8);
        output.openInEditor(source, editor, QStringLiteral("not there"));
        QCOMPARE(int(fakes.programs.starts.size()), 1);
        QCOMPARE(fakes.programs.starts[0].program, editor);
        QCOMPARE(fakes.programs.starts[0].args, QStringList{QString::fromLatin1(kTempBitmapName)});
        QCOMPARE(fakes.programs.starts[0].workingDirectory, QDir::currentPath());
        QCOMPARE(decodeWithImageMagick(path(kTempBitmapName)),
                 imageOf(std::get<Bitmap>(source).pixels).convertToFormat(QImage::Format_RGB32));
        // Only the message from the first call; the successful hand-off adds none.
        QCOMPARE(fakes.messages.informations.size(), 1);
    }

    void printHandsThePicturesPixelsToThePrinter()
    {
        const Graphic source = picture(16);
        output.print(source);
        QCOMPARE(int(fakes.printer.printed.size()), 1);
        // No conversion on either side: the 16-bit pixels must arrive in their own format, as
        // QImage comparison includes it.
        QCOMPARE(fakes.printer.printed[0], imageOf(std::get<Bitmap>(source).pixels));
        QVERIFY(asked.isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ImageOutputTest)
#include "image_output_test.moc"
