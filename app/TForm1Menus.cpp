// The delayed capture that lets the user open another program's pull-down menu first.
#include "app/TForm1.h"

#include "app/TFrmmenus.h"

#include <QPushButton>
#include <QTimer>
#include <memory>

void TForm1::Button3Click()
{
    // Built for this use only, so it opens in its designed state with StartChosen false.
    auto Frmmenus = std::make_unique<TFrmmenus>(m_platform, this);
    Frmmenus->exec();
    if (Frmmenus->StartChosen) {
        TickCount = 0;
        hide();
        Timer1->start();
    }
}

void TForm1::Timer1Timer()
{
    TickCount = std::int16_t(TickCount + 1);
    if (TickCount < 8)
        return;
    Timer1->stop();
    captureWhileHidden(Button3);
}
