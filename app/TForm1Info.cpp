// The main window's commands that open the information windows.
#include "app/TForm1.h"

#include "info/TFrmdownld.h"
#include "info/TFrmtext2.h"
#include "info/Tfrmdisc.h"

void TForm1::cmdhelplClick()
{
    TFrmtext2 Frmtext2(m_platform, this);
    Frmtext2.exec();
}

void TForm1::Button1Click() { frmdisc->exec(); }

void TForm1::Button2Click()
{
    // The blink timer goes with the window.
    TFrmdownld Frmdownld(m_platform, this);
    Frmdownld.exec();
}
