// Saving a picture as JPEG or bitmap file, handing it to the image editor, printing it.
#pragma once

#include "core/Graphic.h"
#include "platform/Platform.h"

#include <QString>

class CompressionQuestion;
class FileNameQuestion;

class ImageOutput {
public:
    // The questions ask for the bitmap's and the JPEG's file names and for the JPEG
    // compression level; they belong to the caller and outlive this.
    ImageOutput(Platform &platform, FileNameQuestion &bitmapName, FileNameQuestion &jpegName,
                CompressionQuestion &compression);

    // Asks for the compression level and sets jpegQuality from it.
    void askCompression();
    // Asks for the compression level, encodes source into jpegHolder, asks for a name and
    // writes jpegHolder there.
    void saveAsJpeg(const Graphic &source);
    // Asks for a name (and before replacing a file) and writes source as a bitmap file.
    void saveAsBitmap(const Graphic &source);
    // Writes source to "tempbitm.bmp" and starts the editor at editorPath on it, or
    // shows notFoundText when there is no editor there.
    void openInEditor(const Graphic &source, const QString &editorPath,
                          const QString &notFoundText);
    // Prints source as one page on the default printer.
    void print(const Graphic &source);

    // The libjpeg quality of the next encoding: 10, 25, 50, 75 or 100.
    int jpegQuality = 75;
    // The file name the last confirmed save dialog returned.
    QString lastFileName;
    // The JPEG holder: the last encoded JPEG, waiting to be written.
    Graphic jpegHolder;

private:
    // Asks question for a name; a name given becomes lastFileName, and graphic is written
    // there unless it is empty.
    void writeUnderAskedName(FileNameQuestion &question, const Graphic &graphic);

    Platform &m_platform;
    FileNameQuestion &m_bitmapName;
    FileNameQuestion &m_jpegName;
    CompressionQuestion &m_compression;
};

// The temporary file the editor is started on, in the current directory.
inline constexpr char kTempBitmapName[] = "tempbitm.bmp";
