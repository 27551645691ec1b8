// Saving a picture as JPEG or bitmap file, handing it to the image editor, printing it.
#include "output/ImageOutput.h"

#include "core/Failure.h"
#include "output/GraphicFile.h"
#include "output/JpegEncoder.h"
#include "output/OutputQuestions.h"

namespace {

void writeOrFail(const Graphic &graphic, const QString &path)
{
    if (auto failure = writeGraphicFile(graphic, path))
        throw Failure(*failure);
}

} // namespace

ImageOutput::ImageOutput(Platform &platform, FileNameQuestion &bitmapName, FileNameQuestion &jpegName,
                         CompressionQuestion &compression)
    : m_platform(platform), m_bitmapName(bitmapName), m_jpegName(jpegName), m_compression(compression)
{
}

void ImageOutput::AskCompression() { JpegQuality = m_compression.askQuality(); }

void ImageOutput::SaveAsJpeg(const Graphic &source)
{
    AskCompression();
    const Bitmap bitmap = bitmapOf(source);
    JpegEncoding encoding = encodeJpeg(bitmap, JpegQuality);
    if (encoding.errorCode)
        throw Failure(jpegErrorText(*encoding.errorCode));
    Image2 = JpegData{std::move(encoding.bytes), bitmap.width(), bitmap.height()};

    const std::optional<QString> name = m_jpegName.askFileName();
    if (!name)
        return;
    LastFileName = *name;
    if (!LastFileName.isEmpty())
        writeOrFail(Image2, LastFileName);
}

void ImageOutput::SaveAsBitmap(const Graphic &source)
{
    const std::optional<QString> name = m_bitmapName.askFileName();
    if (!name)
        return;
    LastFileName = *name;
    if (!LastFileName.isEmpty())
        writeOrFail(source, LastFileName);
}

void ImageOutput::PassToPaintbrush(const Graphic &source, const QString &paintbrushPath,
                                   const QString &notFoundText)
{
    // Looked for at every use: an editor installed while the program runs is found.
    if (!m_platform.programs.fileExists(paintbrushPath)) {
        m_platform.messages.information(notFoundText);
        return;
    }
    const QString name = QString::fromLatin1(kTempBitmapName);
    writeOrFail(source, name);
    // An argument list, not a command line: no shell sees the editor's path.
    m_platform.programs.start(paintbrushPath, {name});
}

void ImageOutput::Print(const Graphic &source) { m_platform.printer.print(bitmapOf(source).pixels); }
