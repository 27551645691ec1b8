// The program's version, as the build names it.
#include "core/Version.h"

const char *programVersion() { return GLIMMORA_VERSION; }
