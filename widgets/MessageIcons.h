// The message boxes' icons (information, question, warning, stop), drawn by code at every
// usual screen scale: the classic style has them only as 32-pixel pictures, which a
// scaled screen shows enlarged and blurred.
#pragma once

#include <QIcon>
#include <QStyle>

// The icon for one of the message-box kinds (SP_MessageBoxInformation, …Question,
// …Warning, …Critical), 32 x 32 logical pixels; a null icon for any other.
[[nodiscard]] QIcon messageBoxIcon(QStyle::StandardPixmap kind);
