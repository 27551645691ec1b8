// Text rules shared by the error box and the command line's messages, and the texts of
// failures that more than one floor words the same way.
#pragma once

#include <QString>

// The text the error box shows for a failure's message: a full stop is appended when the
// message's last character sorts after the full stop.
[[nodiscard]] QString errorBoxText(const QString &message);

// "Stream write error": bytes that could not be stored, by a file or by any other sink.
[[nodiscard]] QString streamWriteErrorText();

// message as one line for standard error: its control characters (a newline, an escape
// that would reach the terminal) written as \n, \t, \r or \xNN, all else as it is.
[[nodiscard]] QString oneLineText(const QString &message);
