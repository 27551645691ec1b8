// The main window's whole-image output commands.
#include "app/window/MainWindow.h"

#include "output/ImageOutput.h"
#include "resources/CommandTexts.h"

void MainWindow::cmdjpegClick() { m_output->SaveAsJpeg(Image1->graphic()); }

void MainWindow::cmdbitmClick() { m_output->SaveAsBitmap(Image1->graphic()); }

void MainWindow::cmdpassClick()
{
    m_output->openInEditor(Image1->graphic(), editorPath, QString::fromLatin1(CommandTexts::kEditorNotFound));
}

void MainWindow::cmdprintClick()
{
    m_platform.messages.information(QString::fromLatin1(CommandTexts::kPrintHint));
    m_output->Print(Image1->graphic());
}
