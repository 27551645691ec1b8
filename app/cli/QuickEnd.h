// The end of a command-line run whose work is done: the file is written, closed and in
// its place, and nothing is left to say. What the process still holds (the picture, the
// display's connection and shared memory, the encoders' threads and buffers) goes back to
// the kernel when it ends in any case; letting go of it piece by piece first only makes
// the run longer. And the kernel gives a process's pages back before its parent sees it
// end (some 25 ms for an 8K picture): where the run holds much, a process that shares its
// memory stays to be the last to let go of it, so that it is given back after the run
// has been seen to end.
#pragma once

// Where the run has this much resident as it ends, its memory is given back in the
// background.
constexpr long kBackgroundReturnKiB = 64 * 1024;

// Ends the process with status, without the program's own teardown: the C library's
// streams are written out, nothing else is freed, joined or closed first. Returns, ending
// nothing, in a build that runs under a sanitizer (AddressSanitizer and its leak check,
// LeakSanitizer, ThreadSanitizer), whose checks need every part of the program to let go
// of what it holds as it always does; the caller then ends as it would have anyway.
void endWithoutTeardown(int status);

// Whether endWithoutTeardown() ends the process: false under a sanitizer.
[[nodiscard]] bool endsWithoutTeardown();
