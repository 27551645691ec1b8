// Saving a picture as JPEG or bitmap file, handing it to the image editor, printing it.
#pragma once

#include "platform/Platform.h"
#include "widgets/RunLong.h"

#include <QString>

class PictureSlot;
class QWidget;
class TSaveDialog;
class Tfrmcomp;

class ImageOutput {
public:
    // owner: the window the save dialogs belong to. The bitmap and JPEG save dialogs, the
    // compression dialog and the JPEG holder belong to the caller and outlive this.
    ImageOutput(Platform &platform, QWidget *owner, TSaveDialog &bitmapDialog,
                TSaveDialog &jpegDialog, RunLong<Tfrmcomp> &compression, PictureSlot &jpegHolder);

    // Shows the compression dialog and sets JpegQuality from it.
    void AskCompression();
    // Asks for the compression level, encodes source, asks for a name and writes the JPEG.
    void SaveAsJpeg(const PictureSlot &source);
    // Asks for a name (and before replacing a file) and writes source as a bitmap file.
    void SaveAsBitmap(const PictureSlot &source);
    // Writes source to "tempbitm.bmp" and starts the editor at paintbrushPath on it, or
    // shows notFoundText when there is no editor there.
    void PassToPaintbrush(const PictureSlot &source, const QString &paintbrushPath,
                          const QString &notFoundText);
    // Prints source as one page on the default printer.
    void Print(const PictureSlot &source);

    // The libjpeg quality of the next encoding: 10, 25, 50, 75 or 100.
    int JpegQuality = 75;
    // The file name the last confirmed save dialog returned.
    QString LastFileName;

private:
    Platform &m_platform;
    QWidget *m_owner;
    TSaveDialog &m_bitmapDialog;
    TSaveDialog &m_jpegDialog;
    RunLong<Tfrmcomp> &m_compression;
    PictureSlot &m_jpegHolder;
};

// The temporary file the editor is started on, in the current directory.
inline constexpr char kTempBitmapName[] = "tempbitm.bmp";
