// Saving a picture as JPEG or bitmap file, handing it to the image editor, printing it.
#include "output/ImageOutput.h"

#include "core/Failure.h"
#include "output/GraphicFile.h"
#include "output/JpegEncoder.h"
#include "output/Tfrmcomp.h"
#include "widgets/PictureSlot.h"
#include "widgets/TSaveDialog.h"

namespace {

void writeOrFail(const Graphic &graphic, const QString &path)
{
    if (auto failure = writeGraphicFile(graphic, path))
        throw Failure(*failure);
}

} // namespace

ImageOutput::ImageOutput(Platform &platform, QWidget *owner, TSaveDialog &bitmapDialog,
                         TSaveDialog &jpegDialog, RunLong<Tfrmcomp> &compression, PictureSlot &jpegHolder)
    : m_platform(platform),
      m_owner(owner),
      m_bitmapDialog(bitmapDialog),
      m_jpegDialog(jpegDialog),
      m_compression(compression),
      m_jpegHolder(jpegHolder)
{
}

void ImageOutput::AskCompression() { JpegQuality = m_compression->Execute(); }

void ImageOutput::SaveAsJpeg(const PictureSlot &source)
{
    AskCompression();
    const Bitmap bitmap = bitmapOf(source.graphic());
    JpegEncoding encoding = encodeJpeg(bitmap, JpegQuality);
    if (encoding.errorCode)
        throw Failure(jpegErrorText(*encoding.errorCode));
    m_jpegHolder.assign(JpegData{std::move(encoding.bytes), bitmap.width(), bitmap.height()});

    if (!m_jpegDialog.Execute(m_platform.saveDialogs, m_owner))
        return;
    LastFileName = m_jpegDialog.FileName;
    if (!LastFileName.isEmpty())
        writeOrFail(m_jpegHolder.graphic(), LastFileName);
}

void ImageOutput::SaveAsBitmap(const PictureSlot &source)
{
    if (!m_bitmapDialog.Execute(m_platform.saveDialogs, m_owner))
        return;
    LastFileName = m_bitmapDialog.FileName;
    if (!LastFileName.isEmpty())
        writeOrFail(source.graphic(), LastFileName);
}

void ImageOutput::PassToPaintbrush(const PictureSlot &source, const QString &paintbrushPath,
                                   const QString &notFoundText)
{
    // Looked for at every use: an editor installed while the program runs is found.
    if (!m_platform.programs.fileExists(paintbrushPath)) {
        m_platform.messages.information(notFoundText);
        return;
    }
    const QString name = QString::fromLatin1(kTempBitmapName);
    writeOrFail(source.graphic(), name);
    // An argument list, not a command line: no shell sees the editor's path.
    m_platform.programs.start(paintbrushPath, {name});
}

void ImageOutput::Print(const PictureSlot &source)
{
    m_platform.printer.print(bitmapOf(source.graphic()).pixels);
}
