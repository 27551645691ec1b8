// The end of a command-line run whose work is done: the file is written, closed and in
// its place, and nothing is left to say. What the process still holds (the picture, the
// display's connection and shared memory, the encoders' threads and buffers) goes back to
// the kernel when it ends in any case; letting go of it piece by piece first only makes
// the run longer (the unmapping of an 8K picture alone takes some 27 ms).
#pragma once

// Ends the process with status, without the program's own teardown: the C library's
// streams are written out, nothing else is freed, joined or closed first. Returns, ending
// nothing, in a build that runs under a sanitizer (AddressSanitizer and its leak check,
// LeakSanitizer, ThreadSanitizer), whose checks need every part of the program to let go
// of what it holds as it always does; the caller then ends as it would have anyway.
void endWithoutTeardown(int status);

// Whether endWithoutTeardown() ends the process: false under a sanitizer.
[[nodiscard]] bool endsWithoutTeardown();
