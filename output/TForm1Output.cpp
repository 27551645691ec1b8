// The main window's whole-image output commands.
#include "app/TForm1.h"

#include "output/Output.h"

namespace {

const char kPaintbrushNotFound[] =
    "PC Paintbrush was not found in the default windows directory on your system! Please copy "
    "PC Paintbrush (pbrush.exe) into your windows directory on your system, then run this again.";

const char kPrintHint[] =
    "HINT: Because the printout size and clarity can vary depending upon your printer setups, "
    "you can also click \"Pass To PC Paintbrush\" then click \"File\", then \"Print\". It is a "
    "second printing option which you may want to try.";

} // namespace

void TForm1::cmdjpegClick()
{
    SaveAsJpeg(Image1);
}

void TForm1::cmdbitmClick()
{
    SaveAsBitmap(Image1);
}

void TForm1::cmdpassClick()
{
    // Nothing is looked up here: the message text is handed over together with the picture.
    PassToPaintbrush(Image1, QString::fromLatin1(kPaintbrushNotFound));
}

void TForm1::cmdprintClick()
{
    // Shown on every click before the picture is looked at, so it appears even when there is
    // nothing to print.
    m_platform.messages.information(QString::fromLatin1(kPrintHint));
    // Stays a null QImage when Image1 holds neither a bitmap nor a JPEG, or when the JPEG bytes do
    // not decode; print is called with it all the same.
    QImage picture;
    // A bitmap's pixels are used directly, while a JPEG is held as encoded bytes and must be
    // decoded first.
    if (const Bitmap *bitmap = Image1->bitmap())
        picture = bitmap->pixels;
    else if (const auto *jpeg = std::get_if<JpegData>(&Image1->graphic()))
        picture = QImage::fromData(jpeg->bytes, "JPEG");
    m_platform.printer.print(picture);
}
