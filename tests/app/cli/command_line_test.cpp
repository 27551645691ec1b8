// The command line read from its arguments alone: every option, every usage error.
#include "app/cli/CommandLine.h"
#include "app/cli/NameTemplate.h"
#include "core/Monitors.h"
#include "support/CaseName.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace {

// Cuts the text at single spaces and drops empty parts, so "-o a.png" gives two arguments and runs
// of spaces count as one. A table row therefore cannot hold an argument that is empty or has a
// space in it. An empty value is written joined instead, as in "--output=", which stays one
// argument.
QStringList split(const char *arguments)
{
    return QString::fromUtf8(arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// One row of the table below: the arguments as typed and the values expected in the request. The
// text members point at string literals, which outlive every test, so rows can be copied freely.
struct CaptureCase {
    const char *name;
    const char *arguments;
    const char *output;
    int quality;
    double delay;
    std::optional<QRect> geometry;
};

// gtest finds this by argument-dependent lookup, so it has to stand in the namespace of the type
// it prints. With it a failing row is shown by its arguments; without it gtest would print the
// bytes of the struct.
void PrintTo(const CaptureCase &c, std::ostream *os) { *os << c.arguments; }

// Has no state of its own. It ties the row type to TEST_P, whose body runs once for each row of
// the table, with the row handed out by GetParam().
class CaptureArguments : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureArguments, GiveTheRequest)
{
    const CaptureCase &c = GetParam();
    const CommandLine line = parseCommandLine(split(c.arguments));
    // Stops here when the parse failed, since the fields of the request say nothing then. The
    // parser's own message is added to the failure, which tells why a row was refused.
    ASSERT_EQ(line.action, CommandLine::Action::Capture) << line.error.toStdString();
    EXPECT_EQ(line.capture.output, QString::fromUtf8(c.output));
    EXPECT_EQ(line.capture.quality, c.quality);
    // Allows the few last bits of rounding that reading a decimal fraction may bring, where a
    // plain comparison would not.
    EXPECT_DOUBLE_EQ(line.capture.delaySeconds, c.delay);
    // Compares two optionals: they are equal when both are empty or when both hold the same
    // rectangle, so a geometry nobody asked for fails as well.
    EXPECT_EQ(line.capture.geometry, c.geometry);
}

// Rows without -q expect quality 75 and rows without -d expect delay 0. Geometry is written size
// first while QRect takes the position first: "640x480+10+20" is QRect(10, 20, 640, 480). An
// option that needs a value takes the next argument whatever it looks like, so "-o --help" names a
// file. In a bundle the value option takes the rest: "-pcd1.5" is -p, -c and a delay of 1.5. A
// repeated quality is no error: "-q 20 -q 40" gives 40.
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
    CaptureCase{"lastOneCounts", "-o b.jpg -q 20 -q 40", "b.jpg", 40, 0, std::nullopt},
    // Short options bundled as users type them: flags, then at most one that takes a
    // value, joined or as the next argument.
    CaptureCase{"bundledValueNext", "-cd 2 a.png", "a.png", 75, 2, std::nullopt},
    CaptureCase{"bundledValueJoined", "-pcd1.5 a.png", "a.png", 75, 1.5, std::nullopt},
    CaptureCase{"bundledOutput", "-po shot.jpg -q5", "shot.jpg", 5, 0, std::nullopt},
    CaptureCase{"bundledOutputJoined", "-cpoa.bmp", "a.bmp", 75, 0, std::nullopt}),
    CaseName());

// The choices beyond the file and its encoding.
struct RequestCase {
    const char *name;
    const char *arguments;
    const char *output;
    // Primary is expected in the rows that give no -m.
    MonitorChoice::Kind monitor;
    const char *monitorText; // the number or the name
    // Empty when the arguments have no -w; it holds both the kind and the id, and the test
    // compares both.
    std::optional<WindowChoice> window;
    // qualityGiven tells whether -q was among the arguments. The quality itself cannot tell,
    // because it is 75 both by default and after "-q 75".
    bool select, pointer, clipboard, qualityGiven;
};

void PrintTo(const RequestCase &c, std::ostream *os) { *os << c.arguments; }

class RequestArguments : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestArguments, GiveTheRequest)
{
    const RequestCase &c = GetParam();
    const CommandLine line = parseCommandLine(split(c.arguments));
    ASSERT_EQ(line.action, CommandLine::Action::Capture) << line.error.toStdString();
    const CaptureRequest &r = line.capture;
    EXPECT_EQ(r.output, QString::fromUtf8(c.output));
    EXPECT_EQ(r.monitor.kind, c.monitor);
    // The text column holds a number only for this kind; for a name or the primary monitor toInt()
    // would give 0 and compare nothing of use.
    if (c.monitor == MonitorChoice::Kind::Number) {
        EXPECT_EQ(r.monitor.number, QString::fromUtf8(c.monitorText).toInt());
    }
    if (c.monitor == MonitorChoice::Kind::Name) {
        EXPECT_EQ(r.monitor.name, QString::fromUtf8(c.monitorText));
    }
    // Has to end the test on a mismatch: the lines below look into r.window whenever the row has a
    // window, and reading an empty optional is undefined.
    ASSERT_EQ(r.window.has_value(), c.window.has_value());
    if (c.window) {
        EXPECT_EQ(r.window->kind, c.window->kind);
        EXPECT_EQ(r.window->id, c.window->id);
    }
    EXPECT_EQ(r.select, c.select);
    EXPECT_EQ(r.pointer, c.pointer);
    EXPECT_EQ(r.clipboard, c.clipboard);
    EXPECT_EQ(r.qualityGiven, c.qualityGiven);
    // The expected frame is worked out from the arguments instead of a column of its own. In this
    // table only "-w active --no-frame a.png" expects it left out; the other rows check that the
    // frame is included by default.
    EXPECT_EQ(r.windowFrame, QString::fromUtf8(c.arguments).contains(QLatin1String("--no-frame"))
                                 ? WindowFrame::LeftOut
                                 : WindowFrame::Included);
}

using MK = MonitorChoice::Kind;
// The id is compared for this kind too, so a parsed "active" has to leave it at 0.
constexpr WindowChoice kActive{WindowChoice::Kind::Active, 0};
// Window ids are 32 bits wide: 0XFFFFFFFF is the largest one accepted, and UsageErrors refuses the
// next. Hex may have an upper or lower case prefix. -c needs no file, so "-c" alone is a capture
// with an empty output. A monitor may go with a geometry or a selection, but not with a window,
// which is an error below. In "-cwactive" the c is a flag and w takes the remaining "active" as
// its value.
INSTANTIATE_TEST_SUITE_P(Table, RequestArguments, testing::Values(
    RequestCase{"positionalFile", "shot.png", "shot.png", MK::Primary, "", std::nullopt, false, false, false, false},
    RequestCase{"positionalDash", "-", "-", MK::Primary, "", std::nullopt, false, false, false, false},
    RequestCase{"positionalAmongOptions", "-d 1 shot.webp -q 80", "shot.webp", MK::Primary, "", std::nullopt, false,
                false, false, true},
    RequestCase{"monitorAll", "-m all a.png", "a.png", MK::All, "", std::nullopt, false, false, false, false},
    RequestCase{"monitorPrimary", "--monitor=primary a.png", "a.png", MK::Primary, "", std::nullopt, false, false,
                false, false},
    RequestCase{"monitorNumber", "-m1 a.png", "a.png", MK::Number, "1", std::nullopt, false, false, false, false},
    RequestCase{"monitorName", "--monitor HDMI-1 a.png", "a.png", MK::Name, "HDMI-1", std::nullopt, false, false,
                false, false},
    RequestCase{"monitorWithGeometry", "-m 0 -g 1x1+0+0 a.png", "a.png", MK::Number, "0", std::nullopt, false, false,
                false, false},
    RequestCase{"monitorWithSelect", "-m left -s a.png", "a.png", MK::Name, "left", std::nullopt, true, false, false,
                false},
    RequestCase{"windowHex", "-w 0x1a00003 a.png", "a.png", MK::Primary, "",
                WindowChoice{WindowChoice::Kind::Id, 0x1a00003}, false, false, false, false},
    RequestCase{"windowUpperHex", "-w 0XFFFFFFFF a.png", "a.png", MK::Primary, "",
                WindowChoice{WindowChoice::Kind::Id, 0xFFFFFFFF}, false, false, false, false},
    RequestCase{"windowDecimal", "--window=4194307 a.png", "a.png", MK::Primary, "",
                WindowChoice{WindowChoice::Kind::Id, 4194307}, false, false, false, false},
    RequestCase{"windowActive", "-w active -p a.png", "a.png", MK::Primary, "", kActive, false, true, false, false},
    RequestCase{"clipboardAlone", "-c", "", MK::Primary, "", std::nullopt, false, false, true, false},
    RequestCase{"clipboardAndFile", "--clipboard --pointer --select -o a.ppm", "a.ppm", MK::Primary, "",
                std::nullopt, true, true, true, false},
    RequestCase{"windowWithoutFrame", "-w active --no-frame a.png", "a.png", MK::Primary, "", kActive, false, false,
                false, false},
    RequestCase{"bundledFlags", "-pc", "", MK::Primary, "", std::nullopt, false, true, true, false},
    RequestCase{"bundledSelect", "-sc", "", MK::Primary, "", std::nullopt, true, false, true, false},
    RequestCase{"bundledMonitor", "-pm all a.png", "a.png", MK::All, "", std::nullopt, false, true, false, false},
    RequestCase{"bundledWindow", "-cwactive", "", MK::Primary, "", kActive, false, false, true, false}),
    CaseName());

// One refused command line with its whole message. The text is compared word for word, so
// rewording a message in the parser means changing its rows here.
struct ErrorCase {
    const char *name;
    const char *arguments;
    const char *error;
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.arguments; }

// Gives the table of refused arguments its row type; the accepted ones are in the tables above.
class UsageErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(UsageErrors, SayWhatIsWrong)
{
    const ErrorCase &c = GetParam();
    const CommandLine line = parseCommandLine(split(c.arguments));
    // Goes on after a mismatch, unlike the tests of accepted arguments, so that the message is
    // compared and shown as well.
    EXPECT_EQ(line.action, CommandLine::Action::UsageError);
    // The std::string on the left makes this a comparison of the characters; two plain char
    // pointers would be compared by address.
    EXPECT_EQ(line.error.toStdString(), c.error);
}

// Limits are tried from just outside: quality 0 and 101, window 4294967296, which is 2 to the
// power of 32. Offset 2147483647 fits an int, but with a width of 10 the right edge would not. A
// clash names its two options in a fixed order, so "-s a.png -g 1x1+0+0" still puts -g first,
// whereas an output named twice is reported in the order typed. Only the first error counts: "-q 0
// --bogus" speaks of the quality. An error also beats a later --help.
INSTANTIATE_TEST_SUITE_P(Table, UsageErrors, testing::Values(
    ErrorCase{"unknownShort", "-x", "unknown option '-x'"},
    ErrorCase{"unknownLong", "--colour=red -o a.png", "unknown option '--colour'"},
    ErrorCase{"unknownInABundle", "-pxc a.png", "unknown option '-x' in '-pxc'"},
    ErrorCase{"valueMissingInABundle", "a.png -cq", "-q/--quality needs a value"},
    ErrorCase{"flagTakesNoValue", "--help=yes", "-h/--help takes no value"},
    // The output named twice, in any of the ways, is one and the same error.
    ErrorCase{"outputThenPositional", "-o a.png extra.png", "the output is named twice: 'a.png' and 'extra.png'"},
    ErrorCase{"secondPositional", "a.png b.png", "the output is named twice: 'a.png' and 'b.png'"},
    ErrorCase{"positionalThenOutput", "a.png -o b.png", "the output is named twice: 'a.png' and 'b.png'"},
    ErrorCase{"outputTwice", "-o a.png -q 5 -o b.png", "the output is named twice: 'a.png' and 'b.png'"},
    ErrorCase{"outputTwiceBundled", "-o a.png -co b.png", "the output is named twice: 'a.png' and 'b.png'"},
    ErrorCase{"outputTwiceLong", "--output=a.png --output b.png", "the output is named twice: 'a.png' and 'b.png'"},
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
    ErrorCase{"optionsWithoutOutput", "-q 50 -d 1", "no output given: capturing needs -o FILE, a FILE or -c"},
    ErrorCase{"flagsWithoutOutput", "-p -s", "no output given: capturing needs -o FILE, a FILE or -c"},
    ErrorCase{"monitorMissing", "a.png -m", "-m/--monitor needs a value"},
    ErrorCase{"monitorEmpty", "a.png --monitor=", "invalid monitor '': give a monitor: primary, all, a number from 0 or a name"},
    ErrorCase{"windowMissing", "a.png -w", "-w/--window needs a value"},
    ErrorCase{"windowWord", "a.png -w front",
              "invalid window 'front': give an X window id (decimal or 0x hex) or active"},
    ErrorCase{"windowZero", "a.png -w 0", "invalid window '0': give an X window id (decimal or 0x hex) or active"},
    ErrorCase{"windowTooLarge", "a.png -w 0x100000000",
              "invalid window '0x100000000': give an X window id (decimal or 0x hex) or active"},
    ErrorCase{"windowDecimalTooLarge", "a.png -w 4294967296",
              "invalid window '4294967296': give an X window id (decimal or 0x hex) or active"},
    ErrorCase{"windowNegative", "a.png -w -5", "invalid window '-5': give an X window id (decimal or 0x hex) or active"},
    ErrorCase{"flagWithValue", "a.png --select=yes", "-s/--select takes no value"},
    ErrorCase{"noFrameWithoutWindow", "a.png --no-frame", "--no-frame goes with -w/--window or -s/--select"},
    ErrorCase{"noFrameWithAValue", "a.png -w active --no-frame=yes", "--no-frame takes no value"},
    ErrorCase{"flagJoined", "a.png -px", "unknown option '-x' in '-px'"},
    ErrorCase{"geometryAndWindow", "a.png -g 1x1+0+0 -w 0x10", "-g/--geometry and -w/--window exclude each other"},
    ErrorCase{"geometryAndSelect", "-s a.png -g 1x1+0+0", "-g/--geometry and -s/--select exclude each other"},
    ErrorCase{"windowAndSelect", "a.png -w active -s", "-w/--window and -s/--select exclude each other"},
    ErrorCase{"monitorAndWindow", "a.png -m 1 -w active", "-m/--monitor and -w/--window exclude each other"},
    ErrorCase{"adjustWithoutSelect", "a.png --adjust", "--adjust is for a selection: give it with -s/--select"},
    ErrorCase{"adjustWithValue", "a.png -s --adjust=1", "--adjust takes no value"},
    ErrorCase{"lastRegionAndSelect", "a.png -s --last-region", "-s/--select and --last-region exclude each other"},
    ErrorCase{"lastRegionAndGeometry", "a.png --last-region -g 1x1+0+0",
              "-g/--geometry and --last-region exclude each other"},
    ErrorCase{"lastRegionAndMonitor", "a.png --last-region -m 0", "-m/--monitor and --last-region exclude each other"},
    ErrorCase{"lastRegionAndWindow", "a.png --last-region -w active",
              "-w/--window and --last-region exclude each other"},
    ErrorCase{"firstErrorWins", "-q 0 --bogus", "invalid quality '0': give a whole number from 1 to 100"},
    ErrorCase{"errorBeforeHelp", "--bogus --help", "unknown option '--bogus'"}),
    CaseName());

TEST(CommandLine, NoArgumentsIsNotACapture)
{
    // main() opens the window then and never asks; read on their own they are an error.
    EXPECT_EQ(parseCommandLine({}).action, CommandLine::Action::UsageError);
}

// The rows have no name and the suite passes no CaseName(), so gtest numbers them from 0 in the
// order of the table. Adding a row in the middle shifts the numbers after it.
struct InfoCase {
    const char *arguments;
    CommandLine::Action action;
};

class InfoOptions : public testing::TestWithParam<InfoCase> {};

// Only the action is compared, because a request for help or the version has no capture to look
// at.
TEST_P(InfoOptions, WinWhereverTheyStandBeforeAnError)
{
    EXPECT_EQ(parseCommandLine(split(GetParam().arguments)).action, GetParam().action);
}

// The first of the two options decides: "-v -h" asks for the version and "-hv" for help. What
// follows is not held against the user, so "--help --bogus" is still help, while "--bogus --help"
// is an error in the table above. They also win over a complete capture, as in "-o a.png -h", and
// inside a bundle, as in "-cv".
INSTANTIATE_TEST_SUITE_P(Table, InfoOptions, testing::Values(
    InfoCase{"-h", CommandLine::Action::Help},
    InfoCase{"--help", CommandLine::Action::Help},
    InfoCase{"-o a.png -h", CommandLine::Action::Help},
    InfoCase{"--help --bogus", CommandLine::Action::Help},
    InfoCase{"-v", CommandLine::Action::Version},
    InfoCase{"--version", CommandLine::Action::Version},
    InfoCase{"-v -h", CommandLine::Action::Version},
    InfoCase{"-q 50 --version", CommandLine::Action::Version},
    InfoCase{"-hv", CommandLine::Action::Help},
    InfoCase{"-cv", CommandLine::Action::Version}));

struct TargetCase {
    const char *output;
    // Handed to outputTarget() as an argument, so no row needs a real folder on the disk.
    bool isFolder;
    std::optional<OutputTarget::Kind> kind; // nothing: a usage error
    // Not looked at in the rows without a kind; Png only fills the place there.
    OutputFormat format;
};

void PrintTo(const TargetCase &c, std::ostream *os) { *os << c.output << (c.isFolder ? " (folder)" : ""); }

class Targets : public testing::TestWithParam<TargetCase> {};

// outputTarget() gives either a target or the text of a usage error. The row's kind tells which
// one to expect, and each branch first makes sure of the alternative before it takes it out.
TEST_P(Targets, FollowTheNameOrTheFolder)
{
    const TargetCase &c = GetParam();
    const auto target = outputTarget(QString::fromUtf8(c.output), c.isFolder);
    if (!c.kind) {
        // std::get throws on the wrong alternative, so the test has to stop here before it is
        // reached.
        ASSERT_TRUE(std::holds_alternative<QString>(target));
        EXPECT_EQ(std::get<QString>(target),
                  QStringLiteral("cannot tell the format of '%1': its name must end in .png, .jpg, .jpeg, .bmp, "
                                 ".webp or .ppm")
                      .arg(QString::fromUtf8(c.output)));
        // The checks below read *c.kind, which is empty in this branch.
        return;
    }
    ASSERT_TRUE(std::holds_alternative<OutputTarget>(target));
    const OutputTarget &t = std::get<OutputTarget>(target);
    EXPECT_EQ(t.kind, *c.kind);
    EXPECT_EQ(t.format, c.format);
    // The path has to come back exactly as given, with its case kept and the dash for standard
    // output still a dash.
    EXPECT_EQ(t.path, QString::fromUtf8(c.output));
}

using Kind = OutputTarget::Kind;
// A folder wins over its name: "pictures.jpg" as a folder gets PNG files, not JPEG. Otherwise only
// the last ending of the last path part counts, in any case: "Shot.WebP" is WebP, "shot.png.txt"
// is refused, and so is "dir.jpg/shot", whose ending belongs to the directory. A name that is
// nothing but an ending, such as ".png", is refused too. Standard output is PNG.
INSTANTIATE_TEST_SUITE_P(Table, Targets, testing::Values(
    TargetCase{"shot.png", false, Kind::File, OutputFormat::Png},
    TargetCase{"shot.jpg", false, Kind::File, OutputFormat::Jpeg},
    TargetCase{"shot.jpeg", false, Kind::File, OutputFormat::Jpeg},
    TargetCase{"shot.bmp", false, Kind::File, OutputFormat::Bmp},
    TargetCase{"shot.webp", false, Kind::File, OutputFormat::Webp},
    TargetCase{"Shot.WebP", false, Kind::File, OutputFormat::Webp},
    TargetCase{"shot.ppm", false, Kind::File, OutputFormat::Ppm},
    TargetCase{".webp", false, std::nullopt, OutputFormat::Png},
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

struct QualityNoticeCase {
    const char *name;
    const char *arguments;
    std::optional<OutputFormat> format; // nothing: the clipboard alone
    const char *notice;                 // empty: nothing to say
};

void PrintTo(const QualityNoticeCase &c, std::ostream *os) { *os << c.arguments; }

class QualityNotices : public testing::TestWithParam<QualityNoticeCase> {};

// The format is passed beside the parsed request and not taken from the file name by the test, so
// each row has to keep the two in step.
TEST_P(QualityNotices, SayOnceWhereTheFormatHasNoQuality)
{
    const QualityNoticeCase &c = GetParam();
    const CommandLine line = parseCommandLine(split(c.arguments));
    ASSERT_EQ(line.action, CommandLine::Action::Capture) << line.error.toStdString();
    const std::optional<QString> notice = qualityNotice(line.capture, c.format);
    // No notice becomes an empty text here, which matches the empty column of the rows that expect
    // silence.
    EXPECT_EQ(notice.value_or(QString()).toStdString(), c.notice);
}

// Two things have to come together for a notice: a -q in the arguments and a format without a
// quality. "a.png" alone stays silent because nobody asked for a quality, and "-q 50 a.jpg"
// because JPEG uses it. The clipboard has no format to pass and is spoken of as PNG.
INSTANTIATE_TEST_SUITE_P(Table, QualityNotices, testing::Values(
    QualityNoticeCase{"png", "-q 50 a.png", OutputFormat::Png,
                      "-q/--quality has no effect on PNG (only JPEG and WebP have a quality)"},
    QualityNoticeCase{"bmp", "-q 50 a.bmp", OutputFormat::Bmp,
                      "-q/--quality has no effect on BMP (only JPEG and WebP have a quality)"},
    QualityNoticeCase{"ppm", "-q 50 a.ppm", OutputFormat::Ppm,
                      "-q/--quality has no effect on PPM (only JPEG and WebP have a quality)"},
    QualityNoticeCase{"clipboard", "-q 50 -c", std::nullopt,
                      "-q/--quality has no effect on PNG (only JPEG and WebP have a quality)"},
    QualityNoticeCase{"jpeg", "-q 50 a.jpg", OutputFormat::Jpeg, ""},
    QualityNoticeCase{"webp", "-q 50 a.webp", OutputFormat::Webp, ""},
    QualityNoticeCase{"notGiven", "a.png", OutputFormat::Png, ""}),
    CaseName());

// Date and time are padded with zeros so that names sort by time: 7:05:01 becomes 070501. The
// second argument is the number of names already tried: 0 adds nothing, and from 1 on it is
// appended after a dash.
TEST(CommandLine, FolderNamesCarryTheTimeAndCountOnWhenTaken)
{
    const QDateTime time(QDate(2024, 3, 9), QTime(7, 5, 1));
    EXPECT_EQ(folderFileName(time, 0), QStringLiteral("glimmora-20240309-070501.png"));
    EXPECT_EQ(folderFileName(time, 1), QStringLiteral("glimmora-20240309-070501-1.png"));
    EXPECT_EQ(folderFileName(time, 12), QStringLiteral("glimmora-20240309-070501-12.png"));
}

struct GeometryCase {
    QRect rect;
    bool inside;
};

class Rectangles : public testing::TestWithParam<GeometryCase> {};

// geometryProblem() gives a message when the rectangle does not fit and nothing when it does,
// hence the negation against the row's answer.
TEST_P(Rectangles, MustLieInsideThePrimaryScreen)
{
    const auto problem = geometryProblem(GetParam().rect, QSize(1280, 1024));
    EXPECT_EQ(!problem.has_value(), GetParam().inside);
    if (problem) {
        // The message writes the rectangle in the form the user types, so QRect(1, 0, 1280, 1024)
        // appears as 1280x1024+1+0.
        EXPECT_EQ(*problem, QStringLiteral("the rectangle %1 is not inside the primary monitor (1280x1024)")
                                .arg(geometryText(GetParam().rect)));
    }
}

// A rectangle may touch the far edges but not pass them: 1279 + 1 is 1280 and fits, while 1280 + 1
// and 1 + 1280 are both 1281 and do not. Moving or widening a full-size rectangle by one pixel is
// enough to fail.
INSTANTIATE_TEST_SUITE_P(Table, Rectangles, testing::Values(
    GeometryCase{QRect(0, 0, 1280, 1024), true},
    GeometryCase{QRect(1279, 1023, 1, 1), true},
    GeometryCase{QRect(100, 200, 300, 400), true},
    GeometryCase{QRect(1, 0, 1280, 1024), false},
    GeometryCase{QRect(0, 1, 1280, 1024), false},
    GeometryCase{QRect(1280, 0, 1, 1), false},
    GeometryCase{QRect(0, 0, 1281, 1), false}));

// This is the same pair of text and rectangle that the "everything" row of CaptureArguments reads,
// so writing and reading have to agree on the order of the numbers.
TEST(CommandLine, GeometryIsWrittenAsGiven)
{
    EXPECT_EQ(geometryText(QRect(4, 5, 2, 3)), QStringLiteral("2x3+4+5"));
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheProgram)
{
    const QString usage = usageText();
    // The pieces are looked for one by one, in no order, and a missing one is named in the
    // failure. A new option has to be added to this list by hand to be covered.
    for (const char *option : {"-o, --output FILE", "-q, --quality Q", "-d, --delay SECONDS",
                               "-g, --geometry WxH+X+Y", "-m, --monitor WHICH", "-w, --window ID|active",
                               "--no-frame", "-s, --select", "--adjust", "--last-region", "-p, --pointer",
                               "-c, --clipboard", "-h, --help", "-v, --version",
                               ".webp", ".ppm", "%%", "[-o] FILE"})
        EXPECT_TRUE(usage.contains(QString::fromLatin1(option))) << option;
    // The text brings its own line end, so whoever prints it need not add one.
    EXPECT_TRUE(usage.endsWith(QLatin1Char('\n')));
    // The version macro has to expand to a string literal: the compiler joins it with the literals
    // on both sides.
    EXPECT_EQ(versionText(), QStringLiteral("glimmora " GLIMMORA_VERSION "\n"));
    // Catches a build that defines the version as an empty text, which the comparison above would
    // let through because both sides use the same macro.
    EXPECT_TRUE(QString::fromLatin1(GLIMMORA_VERSION).contains(QLatin1Char('.')));
}

// One choice as typed after -m and the area it comes to in the layout below.
struct MonitorCase {
    const char *name;
    const char *which;
    std::optional<QRect> area; // nothing: no such monitor
};

void PrintTo(const MonitorCase &c, std::ostream *os) { *os << c.which; }

class Monitors : public testing::TestWithParam<MonitorCase> {};

// A 1920-wide root: the primary on the right reaches past it.
const std::vector<Monitor> kLayout{{QStringLiteral("left"), QRect(0, 0, 1280, 1024), false},
                                   {QStringLiteral("wide"), QRect(1500, 0, 960, 1080), true},
                                   {QStringLiteral("away"), QRect(4000, 0, 100, 100), false}};
// Each area is cut to this rectangle. "wide" starts at 1500 and is 960 wide, so it would end at
// 2460; only 1920 - 1500 = 420 columns remain. "away" starts at 4000 and has nothing left.
const QRect kRoot(0, 0, 1920, 1080);

// Runs the two steps one after the other: the text is parsed into a choice, then the choice is
// looked up in the layout. Every row has to get through the first step, even those that name no
// monitor, so their refusal is the work of chooseMonitor().
TEST_P(Monitors, AreChosenByNumberOrNameAndCutToTheRoot)
{
    const MonitorCase &c = GetParam();
    const auto parsed = parseMonitorChoice(QString::fromUtf8(c.which));
    ASSERT_TRUE(std::holds_alternative<MonitorChoice>(parsed));
    const auto chosen = chooseMonitor(kLayout, kRoot, std::get<MonitorChoice>(parsed));
    if (c.area) {
        // The streamed std::get is evaluated only when the check fails, which is when the variant
        // holds the message.
        ASSERT_TRUE(std::holds_alternative<QRect>(chosen)) << std::get<QString>(chosen).toStdString();
        EXPECT_EQ(std::get<QRect>(chosen), *c.area);
    } else {
        // Only the kind of answer is checked here; the wording is the business of
        // MessagesListTheMonitorsThereAre.
        ASSERT_TRUE(std::holds_alternative<QString>(chosen));
    }
}

// Numbers count from 0 in the order of the layout, so 2 is the last and 3 is past it; "01" reads
// as 1. Digits too many for an int are still a number, not a name. Names are matched with their
// case, so "LEFT" does not find "left".
INSTANTIATE_TEST_SUITE_P(Table, Monitors, testing::Values(
    MonitorCase{"primaryCutToTheRoot", "primary", QRect(1500, 0, 420, 1080)},
    MonitorCase{"all", "all", kRoot},
    MonitorCase{"first", "0", QRect(0, 0, 1280, 1024)},
    MonitorCase{"second", "1", QRect(1500, 0, 420, 1080)},
    MonitorCase{"leadingZero", "01", QRect(1500, 0, 420, 1080)},
    MonitorCase{"byName", "left", QRect(0, 0, 1280, 1024)},
    MonitorCase{"offTheRoot", "away", std::nullopt},
    MonitorCase{"pastTheList", "3", std::nullopt},
    MonitorCase{"pastInt", "2147483648", std::nullopt},
    MonitorCase{"farPastInt", "99999999999", std::nullopt},
    MonitorCase{"unknownName", "LEFT", std::nullopt}),
    CaseName());

// A plain TEST may share the name Monitors with the TEST_P above, because the rows of the table
// are registered under Table/Monitors.
TEST(Monitors, MessagesListTheMonitorsThereAre)
{
    MonitorChoice third;
    third.kind = MonitorChoice::Kind::Number;
    third.number = 3;
    // The message lists every monitor with its number, including "away", which exists but cannot
    // be captured.
    EXPECT_EQ(std::get<QString>(chooseMonitor(kLayout, kRoot, third)),
              QStringLiteral("there is no monitor 3: there are 0 (left), 1 (wide), 2 (away)"));
    MonitorChoice away;
    away.kind = MonitorChoice::Kind::Name;
    away.name = QStringLiteral("away");
    // This monitor is found by its name, but cutting it to the root leaves nothing, so the message
    // differs from that of an unknown monitor.
    EXPECT_EQ(std::get<QString>(chooseMonitor(kLayout, kRoot, away)),
              QStringLiteral("monitor 'away' lies outside the screen"));
    // A number too large for any list is no monitor there, said as it was written.
    EXPECT_EQ(std::get<QString>(chooseMonitor(kLayout, kRoot, std::get<MonitorChoice>(parseMonitorChoice(
                                                                  QStringLiteral("2147483648"))))),
              QStringLiteral("there is no monitor 2147483648: there are 0 (left), 1 (wide), 2 (away)"));
}

TEST(Monitors, PrimaryFallsBackToTheFirstAndThenTheRoot)
{
    // Works on a copy, since the layout is constant and shared with the other monitor tests.
    std::vector<Monitor> none = kLayout;
    for (Monitor &m : none)
        m.primary = false;
    // A default choice asks for the primary monitor. With no monitor marked as such the first in
    // the list is taken, which lies wholly inside the root and is not cut.
    EXPECT_EQ(std::get<QRect>(chooseMonitor(none, kRoot, MonitorChoice{})), QRect(0, 0, 1280, 1024));
    // Without any monitor there is no first one either, and the whole root is taken.
    EXPECT_EQ(std::get<QRect>(chooseMonitor({}, kRoot, MonitorChoice{})), kRoot);
}

// Keeps the time zone and the moment the same for all template tests, so the expected names can be
// written out as text.
class NameTemplates : public testing::Test {
protected:
    // The time is filled in as local time, so without a fixed zone the hours would depend on the
    // machine. tzset() makes the C library read the changed variable. Both act on the whole
    // process, not on this test alone.
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // 2024-03-09 07:05:01 UTC
    const std::time_t when = 1709967901;
};

TEST_F(NameTemplates, FillInTheTimeAndKeepPlainNames)
{
    // The capture by reference also brings in this, through which the fixture's time is reached.
    // The result is an optional, so a refused name compares unequal to any expected text.
    const auto expand = [&](const char *name) { return expandNameTemplate(QString::fromUtf8(name), when); };
    EXPECT_EQ(expand("shot-%Y%m%d-%H%M%S.png"), QStringLiteral("shot-20240309-070501.png"));
    // A doubled percent sign stands for one, and the day has two digits, so the 9th is written 09.
    EXPECT_EQ(expand("100%%-%d.jpg"), QStringLiteral("100%-09.jpg"));
    EXPECT_EQ(expand("dir-%Y/a.png"), QStringLiteral("dir-2024/a.png"));
    EXPECT_EQ(expand("plain.png"), QStringLiteral("plain.png"));
    // The dash means standard output and has to come through unchanged, or the picture would go to
    // a file.
    EXPECT_EQ(expand("-"), QStringLiteral("-"));
    // 07:05 is before noon. The word for it comes from the locale, and AM is what the C locale
    // gives.
    EXPECT_EQ(expand("%p"), QStringLiteral("AM"));
}

TEST_F(NameTemplates, RefuseAnEndlessName)
{
    // The field at the end keeps the name from passing as a plain one with nothing to fill in.
    // Growing the result has to stop somewhere, and 70000 characters are already beyond that
    // point: the answer is nothing, not a shortened name.
    EXPECT_EQ(expandNameTemplate(QString(70000, QLatin1Char('a')) + QStringLiteral("%c"), when), std::nullopt);
}

// All three flags stand in every row, so a flag that switches on another by mistake is caught too.
struct SelectionFlagsCase {
    const char *name;
    const char *arguments;
    bool select;
    bool adjust;
    bool lastRegion;
};

void PrintTo(const SelectionFlagsCase &c, std::ostream *os) { *os << c.arguments; }

class SelectionFlags : public testing::TestWithParam<SelectionFlagsCase> {};

TEST_P(SelectionFlags, AreRead)
{
    const SelectionFlagsCase &c = GetParam();
    const CommandLine line = parseCommandLine(split(c.arguments));
    ASSERT_EQ(line.action, CommandLine::Action::Capture) << line.error.toStdString();
    EXPECT_EQ(line.capture.select, c.select);
    EXPECT_EQ(line.capture.adjust, c.adjust);
    EXPECT_EQ(line.capture.lastRegion, c.lastRegion);
}

// --adjust may stand before or after the -s it depends on, so the two can only be checked against
// each other once all arguments are read. --last-region is a choice of its own: it leaves select
// off and goes with -c and -d, while UsageErrors has the options it excludes.
INSTANTIATE_TEST_SUITE_P(Table, SelectionFlags, testing::Values(
    SelectionFlagsCase{"selectAlone", "-s a.png", true, false, false},
    SelectionFlagsCase{"adjustAfter", "-s --adjust a.png", true, true, false},
    SelectionFlagsCase{"adjustBefore", "--adjust a.png --select -m 0", true, true, false},
    SelectionFlagsCase{"lastRegion", "--last-region -c -d 1", false, false, true},
    SelectionFlagsCase{"neither", "a.png", false, false, false}),
    CaseName());

// Here --no-frame is given without -w, which is allowed because a selection can also end in a
// window. With neither of the two it is the error in the row "noFrameWithoutWindow".
TEST(CommandLine, AWindowClickedInTheSelectionMayGoWithoutItsFrame)
{
    const CommandLine line = parseCommandLine({QStringLiteral("-s"), QStringLiteral("--no-frame"), QStringLiteral("a.png")});
    ASSERT_EQ(line.action, CommandLine::Action::Capture) << line.error.toStdString();
    EXPECT_EQ(line.capture.windowFrame, WindowFrame::LeftOut);
}

TEST(CommandLine, LongOnlyOptionsHaveNoShortName)
{
    // No letter stands for them: the character nothing is typed as is not one.
    EXPECT_EQ(parseCommandLine({QStringLiteral("-"), QStringLiteral("a.png")}).action, CommandLine::Action::UsageError);
    // A string holding one null character has length 1, so this is not an empty argument.
    EXPECT_EQ(parseCommandLine({QString(QChar(0)), QStringLiteral("a.png")}).action, CommandLine::Action::UsageError);
    // An option without a short letter must not be found through a null character in the letter's
    // place. The message repeats the character, so it is compared as a QString, which knows its
    // length; a text read from a plain char pointer would end at the null.
    EXPECT_EQ(parseCommandLine({QStringLiteral("-") + QChar(0), QStringLiteral("a.png")}).error,
              QStringLiteral("unknown option '-") + QChar(0) + QStringLiteral("'"));
}
