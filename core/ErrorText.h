// Text rules shared by the error box.
#pragma once

#include <QString>

// The text the error box shows for a failure's message: a full stop is appended when the
// message's last character sorts after the full stop.
[[nodiscard]] QString errorBoxText(const QString &message);
