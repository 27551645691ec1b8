// The main window's whole-image output commands.
#include "app/TForm1.h"

#include "output/ImageOutput.h"
#include "resources/CommandTexts.h"

// Hands the picture in Image1 to m_output for saving, passing on or printing, and keeps no state
// itself; printing first shows the user a hint.
void TForm1::cmdjpegClick() { m_output->SaveAsJpeg(Image1->graphic()); }

void TForm1::cmdbitmClick() { m_output->SaveAsBitmap(Image1->graphic()); }

void TForm1::cmdpassClick()
{
    m_output->PassToPaintbrush(Image1->graphic(), PaintbrushPath, QString::fromLatin1(CommandTexts::kPaintbrushNotFound));
}

void TForm1::cmdprintClick()
{
    m_platform.messages.information(QString::fromLatin1(CommandTexts::kPrintHint));
    m_output->Print(Image1->graphic());
}
