// Saving a picture slot's bitmap as JPEG or bitmap file, and handing it to the editor.
#include "output/Output.h"

#include "core/Failure.h"
#include "app/TForm1.h"
#include "output/GraphicFile.h"
#include "output/JpegEncoder.h"
#include "output/Tfrmcomp.h"

#include <QRadioButton>

int JpegQuality = 75;
QString LastFileName;
const char kTempBitmapName[] = "tempbitm.bmp";

namespace {

// The pixels a slot's graphic stands for; a JPEG is decoded, nothing gives no pixels.
Bitmap bitmapOf(const PictureSlot &slot)
{
    if (const Bitmap *bitmap = slot.bitmap())
        return *bitmap;
    Bitmap decoded;
    if (const auto *jpeg = std::get_if<JpegData>(&slot.graphic()))
        decoded.pixels = QImage::fromData(jpeg->bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
    return decoded;
}

void writeOrFail(const Graphic &graphic, const QString &path)
{
    if (auto failure = writeGraphicFile(graphic, path))
        throw Failure(*failure);
}

} // namespace

void AskCompression()
{
    frmcomp->exec();
    JpegQuality = frmcomp->RadioButton1->isChecked()   ? 10
                : frmcomp->RadioButton2->isChecked() ? 25
                : frmcomp->RadioButton3->isChecked() ? 50
                : frmcomp->RadioButton4->isChecked() ? 75
                                                     : 100;
}

void SaveAsJpeg(PictureSlot *source)
{
    AskCompression();
    const Bitmap bitmap = bitmapOf(*source);
    JpegEncoding encoding = encodeJpeg(bitmap, JpegQuality);
    if (encoding.errorCode)
        throw Failure(jpegErrorText(*encoding.errorCode));
    Form1->Image2->assign(JpegData{std::move(encoding.bytes), bitmap.width(), bitmap.height()});

    if (!Form1->SaveDialog2.Execute(Form1->platform().saveDialogs, Form1))
        return;
    LastFileName = Form1->SaveDialog2.FileName;
    if (!LastFileName.isEmpty())
        writeOrFail(Form1->Image2->graphic(), LastFileName);
}

void SaveAsBitmap(PictureSlot *source)
{
    if (!Form1->SaveDialog1.Execute(Form1->platform().saveDialogs, Form1))
        return;
    LastFileName = Form1->SaveDialog1.FileName;
    if (!LastFileName.isEmpty())
        writeOrFail(source->graphic(), LastFileName);
}

void PassToPaintbrush(PictureSlot *source, const QString &notFoundText)
{
    Platform &platform = Form1->platform();
    // Looked for at every use: an editor installed while the program runs is found.
    if (!platform.programs.fileExists(PaintbrushPath)) {
        platform.messages.information(notFoundText);
        return;
    }
    const QString name = QString::fromLatin1(kTempBitmapName);
    writeOrFail(source->graphic(), name);
    // An argument list, not a command line: no shell sees the editor's path.
    platform.programs.start(PaintbrushPath, {name});
}
