// Pure logic of the ground floor: the error box's full stop, the editor's path, the device
// pixel under the pointer, a window kept on its screen, rows handed from thread to thread.
#include "core/ErrorText.h"
#include "core/RowFeed.h"
#include "core/EditorPath.h"
#include "core/Geometry.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

struct FullStopCase {
    const char *message;
    const char *shown;
};

class ErrorBoxText : public testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxText, AppendsFullStopAfterCharactersSortingAfterIt)
{
    EXPECT_EQ(errorBoxText(QString::fromUtf8(GetParam().message)).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorBoxText, testing::Values(
    FullStopCase{"Stream write error", "Stream write error."},
    FullStopCase{"JPEG error #42", "JPEG error #42."},
    FullStopCase{"Cannot create file /tmp/a.bmp", "Cannot create file /tmp/a.bmp."},
    FullStopCase{"Ends with a full stop.", "Ends with a full stop."},
    FullStopCase{"Ends with a space ", "Ends with a space "},
    FullStopCase{"Ends with a bang!", "Ends with a bang!"},
    FullStopCase{"Ends with a comma,", "Ends with a comma,"},
    FullStopCase{"Ends with a slash/", "Ends with a slash/."},
    FullStopCase{"Ends with a paren)", "Ends with a paren)"},
    FullStopCase{"", ""}));

// A message on standard error is one line: the control characters in the names and
// values it echoes are written as escapes, everything else as it came.
struct OneLineCase {
    const char *name;
    const char *message;
    const char *line;
};

class OneLineText : public testing::TestWithParam<OneLineCase> {};

TEST_P(OneLineText, QuotesControlCharacters)
{
    EXPECT_EQ(oneLineText(QString::fromUtf8(GetParam().message)).toStdString(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Table, OneLineText, testing::Values(
    OneLineCase{"plain", "cannot create file a.png: No such file", "cannot create file a.png: No such file"},
    OneLineCase{"newline", "there is no monitor 'a\nb'", "there is no monitor 'a\\nb'"},
    OneLineCase{"tabAndReturn", "a\tb\rc", "a\\tb\\rc"},
    OneLineCase{"escape", "\x1b[31mred.png", "\\x1b[31mred.png"},
    OneLineCase{"delete", "a\x7f", "a\\x7f"},
    OneLineCase{"c1Control", "a\xc2\x9b" "2J", "a\\x9b" "2J"},
    OneLineCase{"nonAscii", "café – ünïcode", "café – ünïcode"},
    OneLineCase{"backslashStays", "C:\\dir", "C:\\dir"}),
    CaseName());

struct KeptCase {
    const char *name;
    QRect area;
    QPoint wanted;
    QSize outer;
    QPoint kept;
};

class KeptWithin : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptWithin, StandsWhereWantedWhereItFitsAndNeverLeavesTheArea)
{
    const KeptCase &c = GetParam();
    const QPoint kept = keptWithin(c.area, c.wanted, c.outer);
    EXPECT_EQ(kept, c.kept) << kept.x() << "," << kept.y();
}

INSTANTIATE_TEST_SUITE_P(Table, KeptWithin, testing::Values(
    KeptCase{"Fits", {0, 0, 1280, 1024}, {57, 35}, {547, 385}, {57, 35}},
    KeptCase{"AboveTheTop", {0, 0, 1280, 1024}, {71, -9}, {458, 462}, {71, 0}},
    KeptCase{"LeftOfTheLeftEdge", {0, 0, 1280, 1024}, {-5, 10}, {100, 100}, {0, 10}},
    KeptCase{"PastTheRightAndBottom", {0, 0, 640, 512}, {600, 480}, {100, 50}, {540, 462}},
    KeptCase{"OnAScreenRightOfTheOrigin", {1280, 0, 1280, 1024}, {1351, -9}, {458, 462}, {1351, 0}},
    KeptCase{"LargerThanTheScreen", {0, 0, 400, 300}, {71, -9}, {458, 462}, {0, 0}},
    KeptCase{"ExactlyTheScreen", {0, 0, 458, 462}, {0, 0}, {458, 462}, {0, 0}}),
    CaseName());

struct DirCase {
    const char *name;
    std::function<unsigned(char *, unsigned)> reader;
    const char *editorFolder;
};

class editorPath : public testing::TestWithParam<DirCase> {};

TEST_P(editorPath, FollowsTheDirectoryFound)
{
    const QString dir = findEditorFolder(GetParam().reader);
    EXPECT_EQ(dir.toStdString(), GetParam().editorFolder);
    EXPECT_EQ(editorPathIn(dir, [](const QString &) { return false; }).toStdString(),
              std::string(GetParam().editorFolder) + "/kolourpaint");
}

struct EditorCase {
    const char *name;
    std::vector<const char *> installed;
    const char *chosen;
};

class PaintProgram : public testing::TestWithParam<EditorCase> {};

TEST_P(PaintProgram, IsTheFirstFoundInTheDirectory)
{
    const QString chosen = editorPathIn(QStringLiteral("/usr/bin"), [](const QString &path) {
        for (const char *name : GetParam().installed)
            if (path == QStringLiteral("/usr/bin/") + QLatin1String(name))
                return true;
        return false;
    });
    EXPECT_EQ(chosen.toStdString(), std::string("/usr/bin/") + GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Table, PaintProgram, testing::Values(
    EditorCase{"none", {}, "kolourpaint"},
    EditorCase{"kolourpaint_before_gimp", {"gimp", "kolourpaint"}, "kolourpaint"},
    EditorCase{"pinta_before_gimp", {"gimp", "pinta"}, "pinta"},
    EditorCase{"gimp", {"gimp", "drawing"}, "gimp"},
    EditorCase{"mtpaint", {"drawing", "mtpaint"}, "mtpaint"},
    EditorCase{"drawing", {"drawing"}, "drawing"},
    EditorCase{"another_program", {"krita"}, "kolourpaint"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(Table, editorPath, testing::Values(
    DirCase{"read", [](char *b, unsigned size) {
                EXPECT_EQ(size, 200u);
                std::strcpy(b, "/usr/bin");
                return 8u;
            }, "/usr/bin"},
    DirCase{"failing", [](char *, unsigned) { return 0u; }, "c:\\windows"},
    // Success with the size needed: the buffer is used as it was, a single space.
    DirCase{"too_long", [](char *, unsigned) { return 300u; }, " "}),
    CaseName());

struct PointerCase {
    QPointF position; // in the widget's scaled coordinates
    qreal ratio;
    QPoint pixel;
};

class DevicePixelAt : public testing::TestWithParam<PointerCase> {};

// The pixel whose square holds the point: at scale 1 the point's own, at scale 2 the
// first of the two under each scaled pixel unless the point lies in the second half, at
// a fractional scale rounded down, never to the nearest.
TEST_P(DevicePixelAt, IsThePixelWhoseSquareHoldsThePoint)
{
    const PointerCase &c = GetParam();
    EXPECT_EQ(devicePixelAt(c.position, c.ratio), c.pixel);
}

INSTANTIATE_TEST_SUITE_P(Table, DevicePixelAt, testing::Values(
    PointerCase{{0, 0}, 1, {0, 0}}, PointerCase{{17, 5}, 1, {17, 5}},
    PointerCase{{17.9, 5.99}, 1, {17, 5}}, PointerCase{{10, 7}, 2, {20, 14}},
    PointerCase{{10.5, 7.25}, 2, {21, 14}}, PointerCase{{10.75, 7.75}, 1.5, {16, 11}},
    PointerCase{{3, 3}, 1.25, {3, 3}}, PointerCase{{-0.5, -0.25}, 2, {-1, -1}}));

// Readers that wait for different rows each go on once their own rows are there, never
// before, and those still waiting when the filler gives up hear -1.
TEST(RowFeed, EachReaderGoesOnOnceItsRowsAreThere)
{
    RowFeed feed;
    std::atomic<int> filled{0};
    const std::vector<int> wanted{5, 10, 20, 40};
    std::vector<int> answers(wanted.size(), 0), filledThen(wanted.size(), 0);
    std::vector<std::thread> readers;
    for (size_t i = 0; i < wanted.size(); ++i)
        readers.emplace_back([&, i] {
            answers[i] = feed.waitFor(wanted[i]);
            filledThen[i] = filled.load();
        });
    for (const int rows : {3, 7, 12, 25}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        filled = rows;
        feed.arrived(rows);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    feed.giveUp();
    for (std::thread &reader : readers)
        reader.join();
    for (size_t i = 0; i + 1 < wanted.size(); ++i) {
        EXPECT_GE(answers[i], wanted[i]);
        EXPECT_GE(filledThen[i], wanted[i]);
    }
    EXPECT_EQ(answers.back(), -1);
    // Rows never go back, and a reader that comes late hears at once.
    feed.arrived(2);
    EXPECT_EQ(feed.waitFor(1), -1);
}
