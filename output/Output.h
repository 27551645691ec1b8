// Saving a picture slot's bitmap as JPEG or bitmap file, and handing it to the editor.
#pragma once

#include <QString>

class PictureSlot;

// Asks for the compression level, encodes source, asks for a name and writes the JPEG.
void SaveAsJpeg(PictureSlot *source);
// Asks for a name (and before replacing a file) and writes source as a bitmap file.
void SaveAsBitmap(PictureSlot *source);
// Writes source to "tempbitm.bmp" and starts the editor on it, or shows notFoundText.
void PassToPaintbrush(PictureSlot *source, const QString &notFoundText);
