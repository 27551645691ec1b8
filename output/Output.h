// Saving a picture slot's bitmap as JPEG or bitmap file, and handing it to the editor.
#pragma once

#include <QString>

class PictureSlot;

// The libjpeg quality of the next encoding: 10, 25, 50, 75 or 100.
extern int JpegQuality;
// The file name the last confirmed save dialog returned.
extern QString LastFileName;

// The temporary file the editor is started on, in the current directory.
extern const char kTempBitmapName[];

// Shows the compression dialog and sets JpegQuality from it.
void AskCompression();
// Asks for the compression level, encodes source, asks for a name and writes the JPEG.
void SaveAsJpeg(PictureSlot *source);
// Asks for a name (and before replacing a file) and writes source as a bitmap file.
void SaveAsBitmap(PictureSlot *source);
// Writes source to "tempbitm.bmp" and starts the editor on it, or shows notFoundText.
void PassToPaintbrush(PictureSlot *source, const QString &notFoundText);
