// The main window's commands that open the information windows.
#include "app/window/MainWindow.h"

#include "info/MoreSoftwareWindow.h"
#include "info/ReadMeWindow.h"
#include "info/AboutWindow.h"

void MainWindow::showReadMe()
{
    ReadMeWindow readMe(m_platform, this);
    readMe.exec();
}

void MainWindow::showAbout() { aboutWindow->exec(); }

void MainWindow::showMoreSoftware()
{
    // The blink timer goes with the window.
    MoreSoftwareWindow moreSoftware(m_platform, this);
    moreSoftware.exec();
}
