// Stands between the program and the loader's dlopen, as a sanitizer's run-time does
// (ASan, TSan): the loader then takes this library for the caller, whose run path is
// empty, so that the program's own run path cannot help it find a module.
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) void *dlopen(const char *file, int mode)
{
    using Open = void *(*)(const char *, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return next(file, mode);
}
