// What the program is asked to do on its command line, read from the arguments alone.
#include "app/cli/CommandLine.h"

#include "app/cli/OptionValues.h"

#include <iterator>
#include <utility>
#include <vector>

namespace {

// Turns the argument list into one CommandLine: a capture request, help, version or a usage error.
// parseCommandLine walks the arguments once; readLong and readShort only split the text by the
// kOptions table, then applyOption stores what was said in a shared Reading. Problems travel back
// as texts, and the first one ends the parse. Rules between options wait for checkCombination,
// after the last argument. The functions behind the parser settle the output format, file names,
// the quality notice and the geometry check.
enum class Option {
    Output, Quality, Delay, Geometry, Monitor, Window, NoFrame, Select, Adjust, LastRegion, Pointer, Clipboard, Help, Version
};

// The short name of an option that has only its long one.
constexpr QLatin1Char kNoShortName('\0');

struct OptionRow {
    Option option;
    QLatin1Char shortName; // kNoShortName for an option known by its long name alone
    QLatin1String longName;
    // Decides how the text is split and where the option goes: readShort ends a bundle at such an
    // option, readLong refuses '=' without it, and applyOption picks applyValue or applyFlag by
    // it.
    bool takesValue;
};

// Every Option has its row here, which rowOf relies on. A new option with a value also needs a
// case in applyValue, and a new flag a branch in applyFlag; otherwise it is accepted and does
// nothing.
const OptionRow kOptions[] = {
    {Option::Output, QLatin1Char('o'), QLatin1String("output"), true},
    {Option::Quality, QLatin1Char('q'), QLatin1String("quality"), true},
    {Option::Delay, QLatin1Char('d'), QLatin1String("delay"), true},
    {Option::Geometry, QLatin1Char('g'), QLatin1String("geometry"), true},
    {Option::Monitor, QLatin1Char('m'), QLatin1String("monitor"), true},
    {Option::Window, QLatin1Char('w'), QLatin1String("window"), true},
    {Option::NoFrame, kNoShortName, QLatin1String("no-frame"), false},
    {Option::Select, QLatin1Char('s'), QLatin1String("select"), false},
    {Option::Adjust, kNoShortName, QLatin1String("adjust"), false},
    {Option::LastRegion, kNoShortName, QLatin1String("last-region"), false},
    {Option::Pointer, QLatin1Char('p'), QLatin1String("pointer"), false},
    {Option::Clipboard, QLatin1Char('c'), QLatin1String("clipboard"), false},
    {Option::Help, QLatin1Char('h'), QLatin1String("help"), false},
    {Option::Version, QLatin1Char('v'), QLatin1String("version"), false},
};

// Only the wording for the error in outputTarget; the endings accepted are those of kExtensions
// there, so a change to one list needs the same change in the other.
const QString kFormats = QStringLiteral(".png, .jpg, .jpeg, .bmp, .webp or .ppm");

const OptionRow &rowOf(Option option)
{
    for (const OptionRow &row : kOptions)
        if (row.option == option)
            return row;
    return kOptions[0];
}

const OptionRow *findShort(QChar c)
{
    // The test against kNoShortName keeps a null character in an argument from matching an option
    // that has only a long name.
    for (const OptionRow &row : kOptions)
        if (row.shortName != kNoShortName && row.shortName == c)
            return &row;
    return nullptr;
}

const OptionRow *findLong(const QString &name)
{
    for (const OptionRow &row : kOptions)
        if (row.longName == name)
            return &row;
    return nullptr;
}

QString optionName(const OptionRow &row)
{
    if (row.shortName == kNoShortName)
        return QStringLiteral("--%1").arg(row.longName);
    return QStringLiteral("-%1/--%2").arg(row.shortName).arg(row.longName);
}

QString optionName(Option option) { return optionName(rowOf(option)); }

CommandLine usageError(const QString &text)
{
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.error = text;
    return result;
}

// What the arguments have said so far.
struct Reading {
    CaptureRequest request;
    // Set by any option but -h and -v; it only chooses between the two messages for a missing
    // output.
    bool anyOption = false;
    // Kept apart from request.monitor, which the capture code reads whether or not -m was given.
    bool monitorGiven = false;
};

// An option as it stands on the command line, its value joined to it or not.
struct OptionUse {
    const OptionRow *row = nullptr;
    // Empty text and no value differ: --output= joins an empty value, which is refused, while
    // --output alone makes applyOption take the next argument.
    std::optional<QString> joinedValue;
};

std::variant<OptionUse, QString> readLong(const QString &argument)
{
    // The first '=' splits, so a value may hold more of them: --output=a=b.png names a=b.png.
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    // For --delay=2 the '=' stands at 7, so 5 characters from position 2 give delay; without '='
    // the length -1 takes all the rest.
    const OptionRow *row = findLong(argument.mid(2, equals < 0 ? -1 : equals - 2));
    if (!row)
        return QStringLiteral("unknown option '%1'").arg(argument.left(equals));
    if (equals < 0)
        return OptionUse{row, std::nullopt};
    if (!row->takesValue)
        return QStringLiteral("%1 takes no value").arg(optionName(*row));
    return OptionUse{row, argument.mid(equals + 1)};
}

// A short option, or a bundle of them as getopt reads one: flags (-pc), then at most one
// option that takes a value, the rest of the argument or the next one (-cd 2, -pq90).
std::variant<std::vector<OptionUse>, QString> readShort(const QString &argument)
{
    std::vector<OptionUse> uses;
    for (qsizetype at = 1; at < argument.size(); ++at) {
        const OptionRow *row = findShort(argument[at]);
        // An unknown letter rejects the whole bundle before any of it is applied, so -hx is an
        // error and not a call for help.
        if (!row)
            return at == 1 ? QStringLiteral("unknown option '%1'").arg(argument)
                           : QStringLiteral("unknown option '-%1' in '%2'").arg(argument[at], argument);
        // In -pq90, p is added as a flag, then q finds text after it and takes 90. In -cd the d
        // comes last, so it goes in without a value and applyOption looks to the next argument.
        if (row->takesValue && at + 1 < argument.size()) {
            uses.push_back(OptionUse{row, argument.mid(at + 1)});
            break;
        }
        uses.push_back(OptionUse{row, std::nullopt});
    }
    return uses;
}

bool isLongOption(const QString &argument)
{
    return argument.startsWith(QLatin1String("--")) && argument.size() > 2;
}

// True for long options as well, so isLongOption has to be asked first where the two differ. A
// bare - is no option: it becomes the output name, which outputTarget reads as standard output.
bool isShortOption(const QString &argument)
{
    return argument.startsWith(QLatin1Char('-')) && argument.size() > 1 && argument != QLatin1String("--");
}

// The output is named once, by -o or as the one argument that is not an option: a
// second name, in either way, is the same error.
std::optional<QString> nameOutput(const QString &value, Reading &reading)
{
    // An empty output means not yet named, which holds because applyOutput and applyPositional
    // refuse empty names before they come here.
    if (!reading.request.output.isEmpty())
        return QStringLiteral("the output is named twice: '%1' and '%2'").arg(reading.request.output, value);
    reading.request.output = value;
    return std::nullopt;
}

std::optional<QString> applyOutput(const QString &value, Reading &reading)
{
    if (value.isEmpty())
        return QStringLiteral("%1 needs a file name").arg(optionName(Option::Output));
    return nameOutput(value, reading);
}

std::optional<QString> applyMonitor(const QString &value, Reading &reading)
{
    const auto choice = parseMonitorChoice(value);
    if (const auto *problem = std::get_if<QString>(&choice))
        return QStringLiteral("invalid monitor '%1': %2").arg(value, *problem);
    reading.request.monitor = std::get<MonitorChoice>(choice);
    reading.monitorGiven = true;
    return std::nullopt;
}

// Applies one option's value; returns the usage error it makes, if any.
std::optional<QString> applyValue(Option option, const QString &value, Reading &reading)
{
    // A repeated option overwrites the earlier one: -q 50 -q 90 leaves 90. Only the output refuses
    // a second value, through nameOutput.
    CaptureRequest &request = reading.request;
    switch (option) {
    case Option::Output:
        return applyOutput(value, reading);
    case Option::Quality:
        if (const auto quality = parseQuality(value)) {
            request.quality = *quality;
            request.qualityGiven = true;
            return std::nullopt;
        }
        return QStringLiteral("invalid quality '%1': give a whole number from 1 to 100").arg(value);
    case Option::Delay:
        if (const auto delay = parseDelay(value)) {
            request.delaySeconds = *delay;
            return std::nullopt;
        }
        return QStringLiteral("invalid delay '%1': give a number of seconds, 0 or more").arg(value);
    case Option::Geometry:
        if (const auto geometry = parseGeometry(value)) {
            request.geometry = *geometry;
            return std::nullopt;
        }
        return QStringLiteral("invalid geometry '%1': give WxH+X+Y, for example 640x480+0+0").arg(value);
    case Option::Monitor:
        return applyMonitor(value, reading);
    case Option::Window:
        if (const auto window = parseWindow(value)) {
            request.window = *window;
            return std::nullopt;
        }
        return QStringLiteral("invalid window '%1': give an X window id (decimal or 0x hex) or active").arg(value);
    default:
        return std::nullopt;
    }
}

void applyFlag(Option option, CaptureRequest &request)
{
    if (option == Option::Select)
        request.select = true;
    else if (option == Option::Adjust)
        request.adjust = true;
    else if (option == Option::LastRegion)
        request.lastRegion = true;
    else if (option == Option::Pointer)
        request.pointer = true;
    else if (option == Option::Clipboard)
        request.clipboard = true;
    else if (option == Option::NoFrame)
        request.windowFrame = WindowFrame::LeftOut;
}

std::optional<QString> applyPositional(const QString &argument, Reading &reading)
{
    if (argument.isEmpty() || argument == QLatin1String("--"))
        return QStringLiteral("unexpected argument '%1'").arg(argument);
    return nameOutput(argument, reading);
}

// The choices that cannot go together, and an output to go to.
std::optional<QString> checkCombination(const Reading &reading)
{
    const CaptureRequest &request = reading.request;
    // The order of this list also sets the order of names in the message: -w active -m 1 is
    // reported as -m/--monitor and -w/--window.
    const std::pair<Option, bool> given[] = {{Option::Geometry, request.geometry.has_value()},
                                             {Option::Monitor, reading.monitorGiven},
                                             {Option::Window, request.window.has_value()},
                                             {Option::Select, request.select},
                                             {Option::LastRegion, request.lastRegion}};
    for (size_t a = 0; a < std::size(given); ++a)
        for (size_t b = a + 1; b < std::size(given); ++b) {
            // A monitor bounds a rectangle or a selection; only a window stands apart from it.
            const Option first = given[a].first;
            const Option second = given[b].first;
            // Spares just two pairs, -m with -g and -m with -s. Giving -g with -s, or -w or
            // --last-region with another of the five, stays an error.
            const bool monitorWithArea = (first == Option::Monitor || second == Option::Monitor)
                                         && first != Option::Window && second != Option::Window
                                         && first != Option::LastRegion && second != Option::LastRegion;
            if (given[a].second && given[b].second && !monitorWithArea)
                return QStringLiteral("%1 and %2 exclude each other")
                    .arg(optionName(given[a].first), optionName(given[b].first));
        }
    // The frame is a window's: a window given with -w or one picked in -s.
    if (request.windowFrame == WindowFrame::LeftOut && !request.window && !request.select)
        return QStringLiteral("%1 goes with %2 or %3")
            .arg(optionName(Option::NoFrame), optionName(Option::Window), optionName(Option::Select));
    if (request.adjust && !request.select)
        return QStringLiteral("%1 is for a selection: give it with %2")
            .arg(optionName(Option::Adjust), optionName(Option::Select));
    // The clipboard alone is destination enough. A plain FILE would have filled output, so with no
    // option seen either, the argument list was empty.
    if (request.output.isEmpty() && !request.clipboard)
        return reading.anyOption ? QStringLiteral("no output given: capturing needs -o FILE, a FILE or -c")
                                 : QStringLiteral("no arguments given");
    return std::nullopt;
}

// One option applied, its separate value taken from arguments (i moves past it). Sets
// action for -h and -v.
std::optional<QString> applyOption(const OptionUse &option, const QStringList &arguments, int &i, Reading &reading,
                                   std::optional<CommandLine::Action> &action)
{
    const Option which = option.row->option;
    if (which == Option::Help || which == Option::Version) {
        action = which == Option::Help ? CommandLine::Action::Help : CommandLine::Action::Version;
        return std::nullopt;
    }
    reading.anyOption = true;
    if (!option.row->takesValue) {
        applyFlag(which, reading.request);
        return std::nullopt;
    }
    if (option.joinedValue)
        return applyValue(which, *option.joinedValue, reading);
    // i still stands on the argument that held the option, so the value is at the next index. It
    // is taken whatever it looks like: in -o - the dash becomes the output.
    if (i + 1 >= arguments.size())
        return QStringLiteral("%1 needs a value").arg(optionName(*option.row));
    return applyValue(which, arguments[++i], reading);
}

// The option or bundle of options at arguments[i], applied left to right.
std::optional<QString> readOption(const QStringList &arguments, int &i, Reading &reading,
                                  std::optional<CommandLine::Action> &action)
{
    const QString &argument = arguments[i];
    std::variant<std::vector<OptionUse>, QString> uses = QString();
    if (isLongOption(argument)) {
        const auto use = readLong(argument);
        if (const auto *problem = std::get_if<QString>(&use))
            return *problem;
        // A long option is wrapped as a bundle of one, so the loop below serves both forms.
        uses = std::vector<OptionUse>{std::get<OptionUse>(use)};
    } else {
        uses = readShort(argument);
    }
    if (const auto *problem = std::get_if<QString>(&uses))
        return *problem;
    for (const OptionUse &use : std::get<std::vector<OptionUse>>(uses)) {
        // At most one use here moves i, since only the last letter of a bundle can lack its joined
        // value.
        if (auto problem = applyOption(use, arguments, i, reading, action))
            return problem;
        if (action)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    Reading reading;
    // applyOption may move i too. With -cd 2 shot.png, c sets the clipboard flag, d takes 2 and
    // leaves i at 1, and the next round reads shot.png as the output.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        std::optional<CommandLine::Action> action;
        const std::optional<QString> problem = isLongOption(argument) || isShortOption(argument)
                                                   ? readOption(arguments, i, reading, action)
                                                   : applyPositional(argument, reading);
        if (problem)
            return usageError(*problem);
        // Returned before checkCombination, so -h needs no output and passes over choices that
        // exclude each other. A bad option before it has already ended the parse; arguments after
        // it are not read.
        if (action) {
            CommandLine result;
            result.action = *action;
            return result;
        }
    }
    if (const auto problem = checkCombination(reading))
        return usageError(*problem);
    CommandLine result;
    result.action = CommandLine::Action::Capture;
    result.capture = reading.request;
    return result;
}

std::variant<OutputTarget, QString> outputTarget(const QString &output, bool isFolder)
{
    // Tested first, so - means standard output even when isFolder is set. Neither this nor a
    // folder has an ending to go by, and both get PNG.
    if (output == QLatin1String("-"))
        return OutputTarget{OutputTarget::Kind::StandardOutput, output, OutputFormat::Png};
    if (isFolder)
        return OutputTarget{OutputTarget::Kind::Folder, output, OutputFormat::Png};
    struct Extension {
        QLatin1String suffix;
        OutputFormat format;
    };
    static const Extension kExtensions[] = {
        {QLatin1String(".png"), OutputFormat::Png},
        {QLatin1String(".jpg"), OutputFormat::Jpeg},
        {QLatin1String(".jpeg"), OutputFormat::Jpeg},
        {QLatin1String(".bmp"), OutputFormat::Bmp},
        {QLatin1String(".webp"), OutputFormat::Webp},
        {QLatin1String(".ppm"), OutputFormat::Ppm},
    };
    // Only the part after the last slash counts; without a slash lastIndexOf gives -1 and the
    // whole text is kept.
    const QString name = output.mid(output.lastIndexOf(QLatin1Char('/')) + 1);
    // Something must stand before the ending: shots/.png is refused, shots/a.PNG passes.
    for (const Extension &extension : kExtensions)
        if (name.size() > extension.suffix.size() && name.endsWith(extension.suffix, Qt::CaseInsensitive))
            return OutputTarget{OutputTarget::Kind::File, output, extension.format};
    return QStringLiteral("cannot tell the format of '%1': its name must end in %2").arg(output, kFormats);
}

std::optional<QString> qualityNotice(const CaptureRequest &request, std::optional<OutputFormat> format)
{
    if (!request.qualityGiven)
        return std::nullopt;
    const char *name = nullptr;
    // No format counts as PNG, so a given quality earns the notice then as well.
    switch (format.value_or(OutputFormat::Png)) {
    case OutputFormat::Png:
        name = "PNG";
        break;
    case OutputFormat::Bmp:
        name = "BMP";
        break;
    case OutputFormat::Ppm:
        name = "PPM";
        break;
    case OutputFormat::Jpeg:
    case OutputFormat::Webp:
        return std::nullopt;
    }
    return QStringLiteral("%1 has no effect on %2 (only JPEG and WebP have a quality)")
        .arg(optionName(Option::Quality), QLatin1String(name));
}

// The stamp is only good to the second, so two pictures within one second would share a name.
// attempt tells them apart: 0 adds nothing, 2 puts -2 before the ending.
QString folderFileName(const QDateTime &time, int attempt)
{
    const QString stamp = time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (attempt <= 0)
        return QStringLiteral("glimmora-%1.png").arg(stamp);
    return QStringLiteral("glimmora-%1-%2.png").arg(stamp).arg(attempt);
}

// geometry is measured from the corner of the area, not of the desktop; monitorArea shifts it
// after this check. Touching the edge is allowed: in 640x480, 640x480+0+0 fits and 640x480+1+0
// does not.
std::optional<QString> geometryProblem(const QRect &geometry, QSize screen, const QString &where)
{
    if (QRect(QPoint(0, 0), screen).contains(geometry))
        return std::nullopt;
    return QStringLiteral("the rectangle %1 is not inside %2 (%3x%4)")
        .arg(geometryText(geometry), where)
        .arg(screen.width())
        .arg(screen.height());
}

// Uses the WxH+X+Y form that -g asks for, so the message can be compared with what was typed.
QString geometryText(const QRect &geometry)
{
    return QStringLiteral("%1x%2+%3+%4")
        .arg(geometry.width())
        .arg(geometry.height())
        .arg(geometry.x())
        .arg(geometry.y());
}
