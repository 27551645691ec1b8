// The main window's whole-image output commands.
#include "app/window/MainWindow.h"

#include "output/ImageOutput.h"
#include "resources/CommandTexts.h"

// Each whole-image command hands m_output the working image from pictureView, not the area cut;
// m_output exists only once the constructor has run prepare().
void MainWindow::saveAsJpeg() { m_output->saveAsJpeg(m_ui.pictureView->graphic()); }

void MainWindow::saveAsBitmap() { m_output->saveAsBitmap(m_ui.pictureView->graphic()); }

void MainWindow::passToEditor()
{
    // editorPath is what prepare() stored; the editor is not searched for again here.
    m_output->openInEditor(m_ui.pictureView->graphic(), editorPath, QString::fromLatin1(CommandTexts::kEditorNotFound));
}

void MainWindow::printPicture()
{
    // The hint is requested on each print, before the picture is handed over.
    m_platform.messages.information(QString::fromLatin1(CommandTexts::kPrintHint));
    m_output->print(m_ui.pictureView->graphic());
}
