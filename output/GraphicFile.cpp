// Writing a picture slot's graphic to a file in the graphic's own format.
#include "output/GraphicFile.h"

#include "output/BitmapWriter.h"
#include "output/FileWriter.h"

std::optional<QString> writeGraphicFile(const Graphic &graphic, const QString &path)
{
    if (const auto *bitmap = std::get_if<Bitmap>(&graphic))
        return writeBitmapFile(*bitmap, path);
    if (const auto *jpeg = std::get_if<JpegData>(&graphic))
        return writeWholeFile(path, jpeg->bytes);
    return std::nullopt;
}
