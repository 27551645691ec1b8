// The last region kept for --last-region: its file, where it lives, and when it is
// taken again.
#include "app/cli/CaptureSource.h"
#include "app/cli/LastRegion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two 1280x1024 monitors side by side fill the 2560x1024 whole. The tests lean on its details: the
// space in the first name, the second monitor being the primary one, and both sizes, which a
// message checked below spells out.
const MonitorLayout kTwoMonitors{QRect(0, 0, 2560, 1024),
                                 {{QStringLiteral("left side"), QRect(0, 0, 1280, 1024), false},
                                  {QStringLiteral("right"), QRect(1280, 0, 1280, 1024), true}}};

} // namespace

TEST(LastRegion, ReadsBackAsWritten)
{
    const LastRegion region{QRect(1300, 20, 640, 480), kTwoMonitors};
    const std::optional<LastRegion> read = parseLastRegion(lastRegionText(region));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rect, region.rect);
    EXPECT_TRUE(read->layout == region.layout);
    // The name holds a space, so a reader that cut its line at every space would bring back only
    // "left".
    EXPECT_EQ(read->layout.monitors[0].name, QStringLiteral("left side"));
}

TEST(LastRegion, RefusesWhatItDidNotWrite)
{
    // The text that the cases below damage, each in one place. QByteArray::replace changes its
    // object, hence the copies. If the written form lost "region 1 2 3 4" or "desktop", a replace
    // would change nothing and its case would test the undamaged text.
    const QByteArray good = lastRegionText({QRect(1, 2, 3, 4), kTwoMonitors});
    // In order: no text, a region without its layout, a coordinate that is no number, a width of
    // zero, an unknown word for the desktop, and a layout without its region.
    for (const QByteArray &text :
         {QByteArray(), QByteArray("region 1 2 3 4\n"), QByteArray(good).replace("region 1 2 3 4", "region 1 2 x 4"),
          QByteArray(good).replace("region 1 2 3 4", "region 1 2 0 4"),
          QByteArray(good).replace("desktop", "screen"), QByteArray(good).replace("region 1 2 3 4\n", "")})
        EXPECT_FALSE(parseLastRegion(text)) << text.constData();
}

TEST(LastRegion, LayoutsDifferInAnyMonitor)
{
    // Each copy departs from the original in a single property, so a comparison that skipped that
    // property would fail here.
    MonitorLayout moved = kTwoMonitors;
    moved.monitors[1].rect.translate(1, 0);
    MonitorLayout renamed = kTwoMonitors;
    renamed.monitors[0].name = QStringLiteral("left");
    MonitorLayout primary = kTwoMonitors;
    primary.monitors[0].primary = true;
    MonitorLayout fewer = kTwoMonitors;
    fewer.monitors.pop_back();
    MonitorLayout larger = kTwoMonitors;
    // Only the whole grows, from 2560 to 2561; the monitors stay equal, so comparing them alone
    // would not be enough.
    larger.whole.setWidth(2561);
    EXPECT_TRUE(kTwoMonitors == kTwoMonitors);
    for (const MonitorLayout &other : {moved, renamed, primary, fewer, larger})
        EXPECT_FALSE(other == kTwoMonitors);
}

TEST(LastRegion, LivesInTheStateFolder)
{
    // Built empty rather than from the system's environment, so the result does not depend on who
    // runs the test.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    EXPECT_EQ(lastRegionPath(environment), QStringLiteral("/home/u/.local/state/glimmora/last-region"));
    // A relative XDG_STATE_HOME is passed over and the path under HOME still holds; the absolute
    // one set next wins.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("relative"));
    EXPECT_EQ(lastRegionPath(environment), QStringLiteral("/home/u/.local/state/glimmora/last-region"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("/var/s"));
    EXPECT_EQ(lastRegionPath(environment), QStringLiteral("/var/s/glimmora/last-region"));
}

// The steps share one file and must stay in order: nothing kept, kept, replaced, asked for on
// another layout, then overwritten with foreign text.
TEST(LastRegion, IsTakenAgainOnlyOnTheSameLayout)
{
    QTemporaryDir dir;
    // Neither state nor glimmora exists yet in the temporary folder, so the first keep has to
    // create both.
    const QString path = dir.filePath(QStringLiteral("state/glimmora/last-region"));
    const auto none = recallLastRegion(path, kTwoMonitors);
    ASSERT_TRUE(std::holds_alternative<QString>(none));
    EXPECT_EQ(std::get<QString>(none), QStringLiteral("there is no last region: none has been selected with -s yet"));

    ASSERT_EQ(keepLastRegion(path, {QRect(1300, 20, 640, 480), kTwoMonitors}), std::nullopt);
    // The extra parentheses keep the macro from taking the comma between the template arguments as
    // its own.
    EXPECT_EQ(recallLastRegion(path, kTwoMonitors), (std::variant<QRect, QString>(QRect(1300, 20, 640, 480))));
    // Kept again: the new one replaces it, and nothing else is left in the folder.
    ASSERT_EQ(keepLastRegion(path, {QRect(5, 6, 7, 8), kTwoMonitors}), std::nullopt);
    EXPECT_EQ(recallLastRegion(path, kTwoMonitors), (std::variant<QRect, QString>(QRect(5, 6, 7, 8))));
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be
    // caught.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("state/glimmora"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("last-region")});

    // The kept rectangle, 7x8 at (5, 6), would still fit on this remaining monitor. It is refused
    // all the same, because the layout has to be equal, not merely large enough.
    MonitorLayout one{QRect(0, 0, 1280, 1024), {kTwoMonitors.monitors[0]}};
    const auto changed = recallLastRegion(path, one);
    ASSERT_TRUE(std::holds_alternative<QString>(changed));
    EXPECT_EQ(std::get<QString>(changed),
              QStringLiteral("the monitors have changed since the last region was selected (2560x1024 with 2 "
                             "monitors then, 1280x1024 with 1 monitor now); select it again with -s"));

    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("something else\n");
    broken.close();
    // The layout passed is the one kept, so the refusal can come only from the file's text.
    const auto unreadable = recallLastRegion(path, kTwoMonitors);
    ASSERT_TRUE(std::holds_alternative<QString>(unreadable));
    EXPECT_TRUE(std::get<QString>(unreadable).startsWith(QStringLiteral("the last region cannot be read from ")));
}

TEST(LastRegion, SaysWhyItCannotBeKept)
{
    QTemporaryDir dir;
    // A plain file in the folder's place stops even a privileged user, which removed write
    // permission might not.
    QFile blocker(dir.filePath(QStringLiteral("glimmora")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A file where the folder should be.
    EXPECT_NE(keepLastRegion(dir.filePath(QStringLiteral("glimmora/last-region")), {QRect(1, 1, 1, 1), kTwoMonitors}),
              std::nullopt);
}

// The rectangle kept is in the desktop's own pixels: the copy's pixels where they are the
// same, the logical pixels they lie on where the copy is of a scaled layout (grown to the
// whole ones a band of odd device pixels touches), never past the monitor.
TEST(LastRegion, IsKeptInTheDesktopsOwnPixels)
{
    struct Case {
        const char *what;
        QRect chosen;
        QSize frozen;
        QRect area;
        QRect kept;
    };
    // For the odd row at scale 2, x runs from 85 to 504, so 42.5 to 252 in logical pixels: the
    // start is rounded down to 42 and the width is 210. Vertically, 66 to 375 becomes 33 to 187.5,
    // the end is rounded up to 188 and the height is 155. The area's own corner is then added, as
    // in 42 + 1280 = 1322 in the row before.
    const Case cases[] = {
        {"one pixel each", QRect(10, 20, 300, 200), QSize(1280, 1024), QRect(1280, 0, 1280, 1024),
         QRect(1290, 20, 300, 200)},
        {"at scale 2", QRect(84, 66, 420, 308), QSize(2560, 1600), QRect(1280, 0, 1280, 800), QRect(1322, 33, 210, 154)},
        {"at scale 2, odd device pixels", QRect(85, 66, 419, 309), QSize(2560, 1600), QRect(0, 0, 1280, 800),
         QRect(42, 33, 210, 155)},
        {"at scale 1.5", QRect(3, 3, 300, 150), QSize(1920, 1200), QRect(0, 0, 1280, 800), QRect(2, 2, 200, 100)},
        {"the whole copy at scale 2", QRect(0, 0, 2560, 1600), QSize(2560, 1600), QRect(640, 0, 1280, 800),
         QRect(640, 0, 1280, 800)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(onTheDesktop(c.chosen, c.frozen, c.area), c.kept) << c.what;
}
