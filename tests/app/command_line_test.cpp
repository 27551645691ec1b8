// The command line read from its arguments alone: every option, every usage error.
#include "app/CommandLine.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// Cuts a row's argument text into a list at the spaces and hands it to parseCommandLine, then
// compares the result with the row's expected request, error text or action. The tables are
// value-parameterised, so one row is one test and adding a case means adding a row. The later
// tests call the helpers around the parser directly: the choice of output target from a name, the
// names of files put in a folder, the check of a rectangle against the screen size, and the usage
// and version texts. No capture is taken and no state passes between tests.
QStringList split(const char *arguments)
{
    // Skipping empty parts means doubled spaces add no empty argument. It also means a row can't
    // hold an empty argument or one with a space in it; an empty value has to be joined to its
    // option, as in "--output=".
    return QString::fromUtf8(arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// A row that must parse as a capture. A row without -q or -d still states 75 and 0, so the
// defaults are checked along with the options that are given.
struct CaptureCase {
    const char *name;
    const char *arguments;
    const char *output;
    int quality;
    double delay;
    // Empty when the row has no -g. QRect takes the position first and the option takes the size
    // first, so "640x480+10+20" is expected as QRect(10, 20, 640, 480).
    std::optional<QRect> geometry;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as CaptureCase. Without it a failing row would be printed as raw bytes instead of its
// arguments.
void PrintTo(const CaptureCase &c, std::ostream *os) { *os << c.arguments; }

class CaptureArguments : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureArguments, GiveTheRequest)
{
    const CaptureCase &c = GetParam();
    const CommandLine line = parseCommandLine(split(c.arguments));
    // Stops the row here if parsing ended any other way, because the request would then say
    // nothing useful; the parser's own message is printed as the reason.
    ASSERT_EQ(line.action, CommandLine::Action::Capture) << line.error.toStdString();
    EXPECT_EQ(line.capture.output, QString::fromUtf8(c.output));
    EXPECT_EQ(line.capture.quality, c.quality);
    EXPECT_DOUBLE_EQ(line.capture.delaySeconds, c.delay);
    // Compares two optionals: an empty one equals only another empty one, so a row without -g also
    // fails if the parser fills in a rectangle of its own.
    EXPECT_EQ(line.capture.geometry, c.geometry);
}

INSTANTIATE_TEST_SUITE_P(Table, CaptureArguments, testing::Values(
    CaptureCase{"shortOutput", "-o shot.png", "shot.png", 75, 0, std::nullopt},
    CaptureCase{"longOutput", "--output shot.jpg", "shot.jpg", 75, 0, std::nullopt},
    CaptureCase{"longOutputJoined", "--output=a/b.bmp", "a/b.bmp", 75, 0, std::nullopt},
    CaptureCase{"shortOutputJoined", "-oshot.png", "shot.png", 75, 0, std::nullopt},
    CaptureCase{"standardOutput", "-o -", "-", 75, 0, std::nullopt},
    CaptureCase{"valueLikeAnOption", "-o --help", "--help", 75, 0, std::nullopt},
    CaptureCase{"quality", "-o a.jpg -q 90", "a.jpg", 90, 0, std::nullopt},
    CaptureCase{"qualityJoined", "-q1 -o a.jpg", "a.jpg", 1, 0, std::nullopt},
    CaptureCase{"qualityLong", "--quality=100 -o a.jpg", "a.jpg", 100, 0, std::nullopt},
    CaptureCase{"qualityLeadingZero", "--quality 050 -o a.jpg", "a.jpg", 50, 0, std::nullopt},
    CaptureCase{"delayWhole", "-d 3 -o a.png", "a.png", 75, 3, std::nullopt},
    CaptureCase{"delayFraction", "--delay 0.25 -o a.png", "a.png", 75, 0.25, std::nullopt},
    CaptureCase{"delayLeadingPoint", "--delay=.5 -o a.png", "a.png", 75, 0.5, std::nullopt},
    CaptureCase{"delayTrailingPoint", "-d2. -o a.png", "a.png", 75, 2, std::nullopt},
    CaptureCase{"delayZero", "-d 0 -o a.png", "a.png", 75, 0, std::nullopt},
    CaptureCase{"geometry", "-g 640x480+10+20 -o a.png", "a.png", 75, 0, QRect(10, 20, 640, 480)},
    CaptureCase{"geometryLong", "--geometry=1x1+0+0 -o a.png", "a.png", 75, 0, QRect(0, 0, 1, 1)},
    CaptureCase{"everything", "-o a.jpeg -q 30 -d 1.5 -g 2x3+4+5", "a.jpeg", 30, 1.5, QRect(4, 5, 2, 3)},
    CaptureCase{"lastOneCounts", "-o a.png -q 20 -o b.jpg -q 40", "b.jpg", 40, 0, std::nullopt}),
    CaseName());

struct ErrorCase {
    const char *name;
    const char *arguments;
    // The complete message, compared letter for letter, so rewording one in the parser means
    // changing its rows here.
    const char *error;
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.arguments; }

class UsageErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(UsageErrors, SayWhatIsWrong)
{
    const ErrorCase &c = GetParam();
    const CommandLine line = parseCommandLine(split(c.arguments));
    // Not an ASSERT, so the message is still compared when the action is wrong and a failure shows
    // both.
    EXPECT_EQ(line.action, CommandLine::Action::UsageError);
    EXPECT_EQ(line.error.toStdString(), c.error);
}

// The quality rows sit just outside the limits, 0 and 101, while the capture table holds 1 and
// 100. In "10x10+2147483647+0" each number fits an int, but the right edge, 2147483647 + 10 - 1,
// does not; 99999999999 is too large by itself. Arguments are judged from left to right and the
// first error is the one reported: "-q 0 --bogus" complains of the quality, and "--bogus --help"
// never gets to the help.
INSTANTIATE_TEST_SUITE_P(Table, UsageErrors, testing::Values(
    ErrorCase{"unknownShort", "-x", "unknown option '-x'"},
    ErrorCase{"unknownLong", "--colour=red -o a.png", "unknown option '--colour'"},
    ErrorCase{"flagsDoNotCluster", "-hv", "unknown option '-hv'"},
    ErrorCase{"flagTakesNoValue", "--help=yes", "-h/--help takes no value"},
    ErrorCase{"positional", "-o a.png extra", "unexpected argument 'extra'"},
    ErrorCase{"lonePositional", "shot.png", "unexpected argument 'shot.png'"},
    ErrorCase{"loneDash", "-", "unexpected argument '-'"},
    ErrorCase{"doubleDash", "-- -o a.png", "unexpected argument '--'"},
    ErrorCase{"outputMissing", "-o", "-o/--output needs a value"},
    ErrorCase{"outputEmpty", "--output=", "-o/--output needs a file name"},
    ErrorCase{"qualityMissing", "-o a.jpg -q", "-q/--quality needs a value"},
    ErrorCase{"delayMissing", "-o a.jpg --delay", "-d/--delay needs a value"},
    ErrorCase{"geometryMissing", "-o a.jpg -g", "-g/--geometry needs a value"},
    ErrorCase{"qualityZero", "-o a.jpg -q 0", "invalid quality '0': give a whole number from 1 to 100"},
    ErrorCase{"qualityTooHigh", "-o a.jpg -q 101", "invalid quality '101': give a whole number from 1 to 100"},
    ErrorCase{"qualityFraction", "-o a.jpg -q 7.5", "invalid quality '7.5': give a whole number from 1 to 100"},
    ErrorCase{"qualityWord", "-o a.jpg -q high", "invalid quality 'high': give a whole number from 1 to 100"},
    ErrorCase{"qualityNegative", "-o a.jpg -q -5", "invalid quality '-5': give a whole number from 1 to 100"},
    ErrorCase{"delayNegative", "-o a.png -d -1", "invalid delay '-1': give a number of seconds, 0 or more"},
    ErrorCase{"delayWord", "-o a.png -d soon", "invalid delay 'soon': give a number of seconds, 0 or more"},
    ErrorCase{"delayExponent", "-o a.png -d 1e3", "invalid delay '1e3': give a number of seconds, 0 or more"},
    ErrorCase{"delayInfinite", "-o a.png -d inf", "invalid delay 'inf': give a number of seconds, 0 or more"},
    ErrorCase{"delayJustAPoint", "-o a.png -d .", "invalid delay '.': give a number of seconds, 0 or more"},
    ErrorCase{"geometryNoOffset", "-o a.png -g 10x10", "invalid geometry '10x10': give WxH+X+Y, for example 640x480+0+0"},
    ErrorCase{"geometryNegativeOffset", "-o a.png -g 10x10-1+0",
              "invalid geometry '10x10-1+0': give WxH+X+Y, for example 640x480+0+0"},
    ErrorCase{"geometryEmpty", "-o a.png -g 0x10+0+0", "invalid geometry '0x10+0+0': give WxH+X+Y, for example 640x480+0+0"},
    ErrorCase{"geometryHuge", "-o a.png -g 10x10+2147483647+0",
              "invalid geometry '10x10+2147483647+0': give WxH+X+Y, for example 640x480+0+0"},
    ErrorCase{"geometryOverflow", "-o a.png -g 99999999999x1+0+0",
              "invalid geometry '99999999999x1+0+0': give WxH+X+Y, for example 640x480+0+0"},
    ErrorCase{"optionsWithoutOutput", "-q 50 -d 1", "no output given: capturing needs -o FILE"},
    ErrorCase{"firstErrorWins", "-q 0 --bogus", "invalid quality '0': give a whole number from 1 to 100"},
    ErrorCase{"errorBeforeHelp", "--bogus --help", "unknown option '--bogus'"}),
    CaseName());

TEST(CommandLine, NoArgumentsIsNotACapture)
{
    // main() opens the window then and never asks; read on their own they are an error.
    EXPECT_EQ(parseCommandLine({}).action, CommandLine::Action::UsageError);
}

// Has no name field, so the table below is instantiated without CaseName and GoogleTest numbers
// its rows from 0; a row put in the middle renumbers those after it.
struct InfoCase {
    const char *arguments;
    CommandLine::Action action;
};

class InfoOptions : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoOptions, WinWhereverTheyStandBeforeAnError)
{
    EXPECT_EQ(parseCommandLine(split(GetParam().arguments)).action, GetParam().action);
}

// The first of these options met settles the action: "-v -h" gives the version, and "--help
// --bogus" gives help because the unknown option comes later. They also win over a missing output,
// so "-q 50 --version" is no usage error.
INSTANTIATE_TEST_SUITE_P(Table, InfoOptions, testing::Values(
    InfoCase{"-h", CommandLine::Action::Help},
    InfoCase{"--help", CommandLine::Action::Help},
    InfoCase{"-o a.png -h", CommandLine::Action::Help},
    InfoCase{"--help --bogus", CommandLine::Action::Help},
    InfoCase{"-v", CommandLine::Action::Version},
    InfoCase{"--version", CommandLine::Action::Version},
    InfoCase{"-v -h", CommandLine::Action::Version},
    InfoCase{"-q 50 --version", CommandLine::Action::Version}));

struct TargetCase {
    const char *output;
    // Handed to outputTarget as a plain flag, so the folder rows need no real folder on disk.
    bool isFolder;
    std::optional<OutputTarget::Kind> kind; // nothing: a usage error
    // Only a filler in rows whose kind is empty; the test returns before comparing it.
    OutputFormat format;
};

void PrintTo(const TargetCase &c, std::ostream *os) { *os << c.output << (c.isFolder ? " (folder)" : ""); }

class Targets : public testing::TestWithParam<TargetCase> {};

TEST_P(Targets, FollowTheNameOrTheFolder)
{
    const TargetCase &c = GetParam();
    const auto target = outputTarget(QString::fromUtf8(c.output), c.isFolder);
    if (!c.kind) {
        // Has to stop the test on failure, since std::get on the wrong alternative throws.
        ASSERT_TRUE(std::holds_alternative<QString>(target));
        EXPECT_EQ(std::get<QString>(target),
                  QStringLiteral("cannot tell the format of '%1': its name must end in .png, .jpg, .jpeg or .bmp")
                      .arg(QString::fromUtf8(c.output)));
        // The rest reads an OutputTarget, which an error row doesn't have.
        return;
    }
    ASSERT_TRUE(std::holds_alternative<OutputTarget>(target));
    const OutputTarget &t = std::get<OutputTarget>(target);
    EXPECT_EQ(t.kind, *c.kind);
    EXPECT_EQ(t.format, c.format);
    // The path comes back exactly as given, "-" and folder names included.
    EXPECT_EQ(t.path, QString::fromUtf8(c.output));
}

using Kind = OutputTarget::Kind;
// Only the ending of the last path component counts, in any letter case: "a.b/shot.PnG" is a PNG,
// while "dir.jpg/shot" and "shot.png.txt" are refused. A bare ".png" is refused too, having no
// name before the ending. For a folder the ending means nothing, so "pictures.jpg" as a folder
// still gets PNG.
INSTANTIATE_TEST_SUITE_P(Table, Targets, testing::Values(
    TargetCase{"shot.png", false, Kind::File, OutputFormat::Png},
    TargetCase{"shot.jpg", false, Kind::File, OutputFormat::Jpeg},
    TargetCase{"shot.jpeg", false, Kind::File, OutputFormat::Jpeg},
    TargetCase{"shot.bmp", false, Kind::File, OutputFormat::Bmp},
    TargetCase{"/tmp/Shot.JPG", false, Kind::File, OutputFormat::Jpeg},
    TargetCase{"a.b/shot.PnG", false, Kind::File, OutputFormat::Png},
    TargetCase{"-", false, Kind::StandardOutput, OutputFormat::Png},
    TargetCase{"pictures", true, Kind::Folder, OutputFormat::Png},
    TargetCase{"pictures.jpg", true, Kind::Folder, OutputFormat::Png},
    TargetCase{"shot", false, std::nullopt, OutputFormat::Png},
    TargetCase{"shot.gif", false, std::nullopt, OutputFormat::Png},
    TargetCase{"shot.png.txt", false, std::nullopt, OutputFormat::Png},
    TargetCase{".png", false, std::nullopt, OutputFormat::Png},
    TargetCase{"dir.png/", false, std::nullopt, OutputFormat::Png},
    TargetCase{"dir.jpg/shot", false, std::nullopt, OutputFormat::Png}));

TEST(CommandLine, FolderNamesCarryTheTimeAndCountOnWhenTaken)
{
    // One-digit parts on purpose: month 3, day 9 and 07:05:01 must be padded with zeros to
    // 20240309-070501, or the names would not sort by time.
    const QDateTime time(QDate(2024, 3, 9), QTime(7, 5, 1));
    // Count 0 is the plain name; from 1 on the count is added after a dash, unpadded.
    EXPECT_EQ(folderFileName(time, 0), QStringLiteral("glimmora-20240309-070501.png"));
    EXPECT_EQ(folderFileName(time, 1), QStringLiteral("glimmora-20240309-070501-1.png"));
    EXPECT_EQ(folderFileName(time, 12), QStringLiteral("glimmora-20240309-070501-12.png"));
}

struct GeometryCase {
    QRect rect;
    bool inside;
};

class Rectangles : public testing::TestWithParam<GeometryCase> {};

TEST_P(Rectangles, MustLieInsideThePrimaryScreen)
{
    const auto problem = geometryProblem(GetParam().rect, QSize(1280, 1024));
    EXPECT_EQ(!problem.has_value(), GetParam().inside);
    if (problem) {
        // The expected text is built with geometryText, so a mistake in that function wouldn't
        // show here; GeometryIsWrittenAsGiven checks it against a literal.
        EXPECT_EQ(*problem, QStringLiteral("the rectangle %1 is not inside the primary screen (1280x1024)")
                                .arg(geometryText(GetParam().rect)));
    }
}

// Touching the far edges is allowed: 1279 + 1 is 1280, exactly the width. One pixel more is not,
// whether it comes from the offset (1 + 1280 = 1281) or from the size (1281 wide at 0).
INSTANTIATE_TEST_SUITE_P(Table, Rectangles, testing::Values(
    GeometryCase{QRect(0, 0, 1280, 1024), true},
    GeometryCase{QRect(1279, 1023, 1, 1), true},
    GeometryCase{QRect(100, 200, 300, 400), true},
    GeometryCase{QRect(1, 0, 1280, 1024), false},
    GeometryCase{QRect(0, 1, 1280, 1024), false},
    GeometryCase{QRect(1280, 0, 1, 1), false},
    GeometryCase{QRect(0, 0, 1281, 1), false}));

TEST(CommandLine, GeometryIsWrittenAsGiven)
{
    // Size first, then position, the same form that -g accepts; QRect's own order is the reverse.
    EXPECT_EQ(geometryText(QRect(4, 5, 2, 3)), QStringLiteral("2x3+4+5"));
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheProgram)
{
    const QString usage = usageText();
    for (const char *option : {"-o, --output FILE", "-q, --quality Q", "-d, --delay SECONDS",
                               "-g, --geometry WxH+X+Y", "-h, --help", "-v, --version"})
        EXPECT_TRUE(usage.contains(QString::fromLatin1(option))) << option;
    EXPECT_TRUE(usage.endsWith(QLatin1Char('\n')));
    // GLIMMORA_VERSION is joined to its neighbours at compile time, so it must be defined as a
    // string literal, quotes included.
    EXPECT_EQ(versionText(), QStringLiteral("glimmora " GLIMMORA_VERSION "\n"));
    // Looks at the macro itself: the comparison above is built from it and so can't tell that it
    // holds no version number.
    EXPECT_TRUE(QString::fromLatin1(GLIMMORA_VERSION).contains(QLatin1Char('.')));
}
