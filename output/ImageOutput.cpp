// Saving a picture as JPEG or bitmap file, handing it to the image editor, printing it.
#include "output/ImageOutput.h"

#include "core/Failure.h"
#include "core/PixelsImage.h"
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

void ImageOutput::askCompression() { jpegQuality = m_compression.askQuality(); }

void ImageOutput::saveAsJpeg(const Graphic &source)
{
    askCompression();
    const Bitmap bitmap = bitmapOf(source);
    JpegEncoding encoding = encodeJpeg(bitmap, jpegQuality);
    if (encoding.errorCode)
        throw Failure(jpegErrorText(*encoding.errorCode));
    jpegHolder = JpegData{std::move(encoding.bytes), bitmap.width(), bitmap.height()};

    writeUnderAskedName(m_jpegName, jpegHolder);
}

void ImageOutput::saveAsBitmap(const Graphic &source) { writeUnderAskedName(m_bitmapName, source); }

void ImageOutput::writeUnderAskedName(FileNameQuestion &question, const Graphic &graphic)
{
    const std::optional<QString> name = question.askFileName();
    if (!name)
        return;
    lastFileName = *name;
    if (!lastFileName.isEmpty())
        writeOrFail(graphic, lastFileName);
}

void ImageOutput::openInEditor(const Graphic &source, const QString &editorPath,
                                   const QString &notFoundText)
{
    // Looked for at every use: an editor installed while the program runs is found.
    if (!m_platform.programs.fileExists(editorPath)) {
        m_platform.messages.information(notFoundText);
        return;
    }
    const QString name = QString::fromLatin1(kTempBitmapName);
    writeOrFail(source, name);
    // An argument list, not a command line: no shell sees the editor's path.
    m_platform.programs.start(editorPath, {name});
}

void ImageOutput::print(const Graphic &source) { m_platform.printer.print(imageOf(bitmapOf(source).pixels)); }
