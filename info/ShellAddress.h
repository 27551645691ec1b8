// The form in which a download address is handed to the desktop.
#pragma once

#include <QString>

// The shell is given the address through a buffer of kAddressBuffer bytes: at most
// kAddressBuffer - 1 characters and the terminating zero. A longer address is cut there.
inline constexpr int kAddressBuffer = 101;

[[nodiscard]] QString shellAddress(const QString &address);
