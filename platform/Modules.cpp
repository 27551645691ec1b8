// Opens the program's modules by their place beside the running program.
#include "platform/Modules.h"

#include "core/Failure.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

// Where the modules are installed, seen from the installed program's folder (set by the
// build from the install folders).
constexpr char kInstalledFromProgram[] = GLIMMORA_MODULES_FROM_PROGRAM;

} // namespace

std::string moduleFile(const char *module)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // Never a name alone, which the loader would look for along its search path.
    if (error || !program.is_absolute())
        throw Failure(QStringLiteral("A part of the program cannot be loaded: the program's own file is not known (%1)")
                          .arg(QString::fromStdString(error.message())));
    const fs::path folder = program.parent_path();
    const fs::path beside = folder / module;
    if (fs::exists(beside, error))
        return beside.string();
    return (folder / kInstalledFromProgram / module).lexically_normal().string();
}

// A module once opened stays for the run.
void *moduleSymbol(const char *module, const char *symbol)
{
    void *handle = dlopen(moduleFile(module).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Failure(QStringLiteral("A part of the program cannot be loaded: %1")
                          .arg(QString::fromLocal8Bit(dlerror())));
    void *entry = dlsym(handle, symbol);
    if (!entry)
        throw Failure(QStringLiteral("A part of the program is broken: %1 has no %2")
                          .arg(QString::fromLocal8Bit(module), QString::fromLatin1(symbol)));
    return entry;
}
