// What the program is asked to do on its command line, read from the arguments alone.
#include "app/CommandLine.h"

#include "core/Version.h"

#include <QRegularExpression>

#include <limits>

namespace {

// Turns the argument list into a CommandLine value and supplies the names and texts a command-line
// run needs. parseCommandLine walks the arguments once, looks each option up in kOptions, finds
// its value and lets apply check and store it in the CaptureRequest; the first problem ends the
// walk as a usage error. outputTarget, folderFileName and geometryProblem get facts about folders,
// time and screen as parameters, so the functions here touch neither the disk nor the display.
// Nothing is kept between calls but constant tables and compiled patterns.
enum class Option { Output, Quality, Delay, Geometry, Help, Version };

struct OptionRow {
    Option option;
    QLatin1Char shortName;
    QLatin1String longName;
    // Lets joined text through as a value (-q90) or makes it an error (-hx, --help=x).
    bool takesValue;
};

// A new option needs a row here, an enumerator in Option and a case in apply. The names stand
// without their dashes.
const OptionRow kOptions[] = {
    {Option::Output, QLatin1Char('o'), QLatin1String("output"), true},
    {Option::Quality, QLatin1Char('q'), QLatin1String("quality"), true},
    {Option::Delay, QLatin1Char('d'), QLatin1String("delay"), true},
    {Option::Geometry, QLatin1Char('g'), QLatin1String("geometry"), true},
    {Option::Help, QLatin1Char('h'), QLatin1String("help"), false},
    {Option::Version, QLatin1Char('v'), QLatin1String("version"), false},
};

// Used in outputTarget's error text; it has to be kept in step by hand with kExtensions there.
const QString kFormats = QStringLiteral(".png, .jpg, .jpeg or .bmp");

// The result points into kOptions, which lives as long as the program. Null means no such option;
// case counts, so -Q is unknown.
const OptionRow *findShort(QChar c)
{
    for (const OptionRow &row : kOptions)
        if (row.shortName == c)
            return &row;
    return nullptr;
}

// Compares the whole name, so an abbreviation such as --qual finds nothing.
const OptionRow *findLong(const QString &name)
{
    for (const OptionRow &row : kOptions)
        if (row.longName == name)
            return &row;
    return nullptr;
}

QString optionName(const OptionRow &row)
{
    return QStringLiteral("-%1/--%2").arg(row.shortName).arg(row.longName);
}

std::optional<int> parseQuality(const QString &text)
{
    // Three digits are enough for 100 and keep toInt far from overflow. The range check then
    // refuses 0 and 101, while 007 gives 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < 1 || value > 100)
        return std::nullopt;
    return value;
}

std::optional<double> parseDelay(const QString &text)
{
    // Plain decimals only: no sign, exponent, infinity or hexadecimal.
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Digits alone can still exceed a double, as a 1 with 400 zeros does.
    if (!ok || !(value <= std::numeric_limits<double>::max()))
        return std::nullopt;
    return value;
}

std::optional<QRect> parseGeometry(const QString &text)
{
    // The groups follow the written order: width, height, x, y. A sign before a number does not
    // match, so offsets cannot be negative.
    static const QRegularExpression form(QStringLiteral("^([0-9]+)x([0-9]+)\\+([0-9]+)\\+([0-9]+)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // captured(0) is the whole match, so the groups start at 1. The pattern does not limit the
        // digits; toInt reports a number beyond int, such as 9999999999, through ok.
        values[i] = match.captured(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[0] <= 0 || values[1] <= 0)
        return std::nullopt;
    // Kept in 64 bits until known to fit, so that a huge offset cannot wrap around.
    if (qint64(values[2]) + values[0] > std::numeric_limits<int>::max()
        || qint64(values[3]) + values[1] > std::numeric_limits<int>::max())
        return std::nullopt;
    // QRect wants the corner first: 640x480+10+20 becomes QRect(10, 20, 640, 480).
    return QRect(values[2], values[3], values[0], values[1]);
}

// Starts from a fresh CommandLine, so options already read are dropped and capture holds its
// defaults.
CommandLine usageError(const QString &text)
{
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.error = text;
    return result;
}

// Applies one option's value; returns the usage error it makes, if any.
std::optional<QString> apply(const OptionRow &row, const QString &value, CaptureRequest &request)
{
    // Each case stores only after its check has passed, so a refused value leaves the request as
    // it was.
    switch (row.option) {
    case Option::Output:
        // Reached by --output= or an empty next argument. Refusing it here lets parseCommandLine
        // take an empty output to mean that -o was not given.
        if (value.isEmpty())
            return QStringLiteral("%1 needs a file name").arg(optionName(row));
        request.output = value;
        return std::nullopt;
    case Option::Quality:
        if (const auto quality = parseQuality(value)) {
            request.quality = *quality;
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
    // parseCommandLine returns on these two before it calls apply.
    case Option::Help:
    case Option::Version:
        break;
    }
    return std::nullopt;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    bool anyOption = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const OptionRow *row = nullptr;
        // Empty text and no text differ: --output= has a joined value, --output has none and takes
        // the next argument.
        std::optional<QString> joinedValue;
        if (argument.startsWith(QLatin1String("--")) && argument.size() > 2) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            // A count of -1 means the rest of the text. For --quality=90, equals is 9 and the
            // count 7, which gives quality.
            row = findLong(argument.mid(2, equals < 0 ? -1 : equals - 2));
            if (!row)
                return usageError(QStringLiteral("unknown option '%1'").arg(argument.left(equals)));
            if (equals >= 0) {
                if (!row->takesValue)
                    return usageError(QStringLiteral("%1 takes no value").arg(optionName(*row)));
                joinedValue = argument.mid(equals + 1);
            }
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1 && argument != QLatin1String("--")) {
            // One character names the option and the rest is its value, so -q=90 gives =90, which
            // parseQuality refuses. Options without a value cannot be bundled: -hv is reported as
            // unknown.
            row = findShort(argument[1]);
            if (!row || (!row->takesValue && argument.size() > 2))
                return usageError(QStringLiteral("unknown option '%1'").arg(argument));
            if (argument.size() > 2)
                joinedValue = argument.mid(2);
        } else {
            return usageError(QStringLiteral("unexpected argument '%1'").arg(argument));
        }

        // Later arguments are not looked at, but earlier ones have been: -h -q 0 shows the help,
        // -q 0 -h is a usage error.
        if (row->option == Option::Help || row->option == Option::Version) {
            result.action = row->option == Option::Help ? CommandLine::Action::Help
                                                        : CommandLine::Action::Version;
            return result;
        }
        QString value;
        if (joinedValue) {
            value = *joinedValue;
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, which is how "-o -" works. Moving
            // i on keeps the value from being read as an option.
            value = arguments[++i];
        } else {
            return usageError(QStringLiteral("%1 needs a value").arg(optionName(*row)));
        }
        if (const auto problem = apply(*row, value, result.capture))
            return usageError(*problem);
        anyOption = true;
    }
    // With -q 90 alone the first message is given, with an empty list the second.
    if (result.capture.output.isEmpty())
        return usageError(anyOption ? QStringLiteral("no output given: capturing needs -o FILE")
                                    : QStringLiteral("no arguments given"));
    result.action = CommandLine::Action::Capture;
    return result;
}

std::variant<OutputTarget, QString> outputTarget(const QString &output, bool isFolder)
{
    // Tested before isFolder, so "-" means standard output even when a folder has that name.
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
    };
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name. The folders must go
    // because the size test below is about the name alone: shots/.png is refused, shots/a.PNG is
    // accepted.
    const QString name = output.mid(output.lastIndexOf(QLatin1Char('/')) + 1);
    for (const Extension &extension : kExtensions)
        if (name.size() > extension.suffix.size() && name.endsWith(extension.suffix, Qt::CaseInsensitive))
            return OutputTarget{OutputTarget::Kind::File, output, extension.format};
    // Both places are filled in one call; with chained calls a %2 inside the file name would be
    // replaced too.
    return QStringLiteral("cannot tell the format of '%1': its name must end in %2").arg(output, kFormats);
}

// The same time and attempt give the same name, so the caller raises attempt until a name is free.
QString folderFileName(const QDateTime &time, int attempt)
{
    const QString stamp = time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (attempt <= 0)
        return QStringLiteral("glimmora-%1.png").arg(stamp);
    return QStringLiteral("glimmora-%1-%2.png").arg(stamp).arg(attempt);
}

std::optional<QString> geometryProblem(const QRect &geometry, QSize screen)
{
    // The rectangle may touch the edges: on a screen 1920 wide, a width of 640 fits at x 1280 but
    // not at 1281.
    if (QRect(QPoint(0, 0), screen).contains(geometry))
        return std::nullopt;
    return QStringLiteral("the rectangle %1 is not inside the primary screen (%2x%3)")
        .arg(geometryText(geometry))
        .arg(screen.width())
        .arg(screen.height());
}

QString geometryText(const QRect &geometry)
{
    return QStringLiteral("%1x%2+%3+%4")
        .arg(geometry.width())
        .arg(geometry.height())
        .arg(geometry.x())
        .arg(geometry.y());
}

QString usageText()
{
    // The default quality, the formats and the exit statuses are repeated here as plain text and
    // must change together with CaptureRequest, kExtensions and the kExit constants.
    return QStringLiteral(
        "Usage: glimmora\n"
        "       glimmora -o FILE [-q Q] [-d SECONDS] [-g WxH+X+Y]\n"
        "       glimmora -h | -v\n"
        "\n"
        "Without arguments, opens the window. With -o, captures the primary screen to FILE\n"
        "and exits; no window is shown.\n"
        "\n"
        "  -o, --output FILE       write the capture to FILE, in the format its extension\n"
        "                          names: .png, .jpg or .jpeg, .bmp; \"-\" writes PNG to\n"
        "                          standard output; an existing folder gets a new file\n"
        "                          named glimmora-YYYYMMDD-HHMMSS.png (never replacing one)\n"
        "  -q, --quality Q         JPEG quality from 1 to 100 (default 75)\n"
        "  -d, --delay SECONDS     wait SECONDS (a number, 0 or more) before capturing\n"
        "  -g, --geometry WxH+X+Y  capture only this rectangle of the primary screen\n"
        "  -h, --help              show this help and exit\n"
        "  -v, --version           show the version and exit\n"
        "\n"
        "Exit status: 0 on success; 1 when the display cannot be reached, the capture\n"
        "fails, the rectangle is not inside the primary screen or the file cannot be\n"
        "written; 2 for a usage error.\n");
}

QString versionText()
{
    return QStringLiteral("glimmora %1\n").arg(QLatin1String(programVersion()));
}
