// The program's version, as the build names it: the one string every place that shows
// the version reads.
#pragma once

[[nodiscard]] const char *programVersion();
