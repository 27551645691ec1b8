// Saving a picture slot's bitmap as JPEG or bitmap file, and handing it to the editor.
#include "output/Output.h"

void SaveAsJpeg(PictureSlot *) {}
void SaveAsBitmap(PictureSlot *) {}
void PassToPaintbrush(PictureSlot *, const QString &) {}
