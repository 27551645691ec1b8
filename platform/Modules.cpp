// The parts of the program that only some runs need, opened the first time they are needed.
#include "platform/Modules.h"

#include "core/Failure.h"

#include <dlfcn.h>

// Modules are found through the run path of the program (or of the module that asks):
// beside the program in the build tree, in the program's own library folder once
// installed. A module once opened stays for the run.
void *moduleSymbol(const char *module, const char *symbol)
{
    void *handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Failure(QStringLiteral("A part of the program cannot be loaded: %1")
                          .arg(QString::fromLocal8Bit(dlerror())));
    void *entry = dlsym(handle, symbol);
    if (!entry)
        throw Failure(QStringLiteral("A part of the program is broken: %1 has no %2")
                          .arg(QString::fromLocal8Bit(module), QString::fromLatin1(symbol)));
    return entry;
}

int runWindowModule(int argc, char *argv[])
{
    using Entry = int (*)(int, char **);
    const auto entry = reinterpret_cast<Entry>(moduleSymbol(ModuleNames::kWindow, ModuleNames::kWindowEntry));
    return entry(argc, argv);
}

std::unique_ptr<Screen> makePortalScreen()
{
    using Entry = Screen *(*)();
    const auto entry = reinterpret_cast<Entry>(moduleSymbol(ModuleNames::kPortal, ModuleNames::kPortalEntry));
    return std::unique_ptr<Screen>(entry());
}

bool portalReachable()
{
    using Entry = bool (*)();
    const auto entry =
        reinterpret_cast<Entry>(moduleSymbol(ModuleNames::kPortal, ModuleNames::kPortalReachableEntry));
    return entry();
}

std::unique_ptr<Desktop> makePortalDesktop()
{
    using Entry = Desktop *(*)();
    const auto entry =
        reinterpret_cast<Entry>(moduleSymbol(ModuleNames::kPortal, ModuleNames::kPortalDesktopEntry));
    return std::unique_ptr<Desktop>(entry());
}

std::optional<QRect> selectAreaOn(const Bitmap &frozen, const QRect &monitor, char *programName)
{
    using Entry = int (*)(int, char **, const QImage *, int, const QRect *, QRect *, QString *);
    const auto entry = reinterpret_cast<Entry>(moduleSymbol(ModuleNames::kWindow, ModuleNames::kSelectEntry));
    // Qt sees no arguments of ours: its own (-platform, -display) are not options here.
    char *argv[] = {programName, nullptr};
    QRect chosen;
    QString problem;
    switch (entry(1, argv, &frozen.pixels, frozen.depth, &monitor, &chosen, &problem)) {
    case 0:
        return chosen;
    case 1:
        return std::nullopt;
    default:
        throw Failure(problem);
    }
}

ModulePrinter::ModulePrinter() = default;
ModulePrinter::~ModulePrinter() = default;

void ModulePrinter::print(const QImage &picture)
{
    if (!m_printer) {
        using Entry = Printer *(*)();
        const auto entry = reinterpret_cast<Entry>(moduleSymbol(ModuleNames::kPrint, ModuleNames::kPrintEntry));
        m_printer.reset(entry());
    }
    m_printer->print(picture);
}
