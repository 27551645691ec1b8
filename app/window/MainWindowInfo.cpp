// The main window's commands that open the information windows.
#include "app/window/MainWindow.h"

#include "info/MoreSoftwareWindow.h"
#include "info/ReadMeWindow.h"
#include "info/AboutWindow.h"

void MainWindow::cmdhelplClick()
{
    ReadMeWindow readMe(m_platform, this);
    readMe.exec();
}

void MainWindow::Button1Click() { aboutWindow->exec(); }

void MainWindow::Button2Click()
{
    // The blink timer goes with the window.
    MoreSoftwareWindow moreSoftware(m_platform, this);
    moreSoftware.exec();
}
