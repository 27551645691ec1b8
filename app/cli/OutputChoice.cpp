// Where the command line writes its capture: the name's time fields filled in, a folder
// told from a file, standard output refused when it is a terminal.
#include "app/cli/OutputChoice.h"

#include "app/cli/NameTemplate.h"
#include "core/FileName.h"

#include <sys/stat.h>
#include <unistd.h>

std::variant<std::optional<OutputTarget>, QString> chooseOutput(const CaptureRequest &request, std::time_t when)
{
    if (request.output.isEmpty())
        return std::optional<OutputTarget>();
    const std::optional<QString> name = expandNameTemplate(request.output, when);
    if (!name)
        return QStringLiteral("the name '%1' gives no file name once its % fields are filled in").arg(request.output);
    if (*name == QLatin1String("-") && ::isatty(STDOUT_FILENO))
        return QStringLiteral("standard output is a terminal: redirect it to a file or a program, or name a file");
    // Asked of the name's own bytes, which need not be UTF-8.
    struct stat named {};
    const bool isFolder = *name != QLatin1String("-") && ::stat(encodeFileName(*name).constData(), &named) == 0
                          && S_ISDIR(named.st_mode);
    auto target = outputTarget(*name, isFolder);
    if (const auto *problem = std::get_if<QString>(&target))
        return *problem;
    return std::optional<OutputTarget>(std::get<OutputTarget>(target));
}
