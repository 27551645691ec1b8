// The primary screen as KWin draws it, for the window, where this program's desktop file
// lets it use KWin's own screenshot interface; the desktop portal's picture once KWin has
// refused after all.
#pragma once

#include "platform/Platform.h"
#include "platform/kwin/KwinScreenshot.h"
#include "platform/portal/PortalScreen.h"

class KwinScreen final : public Screen {
public:
    QSize size() override { return m_portal.size(); }
    int depth() override { return m_portal.depth(); }
    void grab(Bitmap &target) override;
    void waitUntilGone(QWindow *window) override { m_portal.waitUntilGone(window); }

private:
    KwinScreenshot m_kwin;
    PortalScreen m_portal;
    bool m_refused = false;
};
