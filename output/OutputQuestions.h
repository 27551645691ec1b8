// What the output object asks the user: a file name to save under and the JPEG
// compression level. The program asks through its dialogs; tests answer themselves.
#pragma once

#include <QString>
#include <optional>

class FileNameQuestion {
public:
    virtual ~FileNameQuestion() = default;
    // The full path chosen, or nothing when the user cancels.
    [[nodiscard]] virtual std::optional<QString> askFileName() = 0;
};

class CompressionQuestion {
public:
    virtual ~CompressionQuestion() = default;
    // The libjpeg quality chosen: 10, 25, 50, 75 or 100.
    [[nodiscard]] virtual int askQuality() = 0;
};
