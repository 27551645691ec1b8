// The command line's selection: a frozen copy of one monitor shown full-screen on it, on
// which the user drags a band as in the main window's area mode, in any direction. Esc
// or a right click cancels.
#pragma once

#include "crop/AreaMode.h"
#include "crop/PictureSlotBand.h"
#include "widgets/PictureSlot.h"

#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

class SelectionWindow : public QWidget {
    Q_OBJECT
public:
    // frozen is what the monitor at monitor (in device pixels of the desktop) showed.
    SelectionWindow(const Bitmap &frozen, const QRect &monitor);
    ~SelectionWindow() override;

    // Shows the window over the monitor.
    void open();
    // The band released, in frozen's pixels, or nothing after a cancel; valid once
    // finished() has come.
    const std::optional<QRect> &chosen() const { return m_chosen; }

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void released();
    void cancel();

    QRect m_monitor;
    PictureSlot *m_frozenView;
    std::unique_ptr<PictureSlotBand> m_band;
    std::unique_ptr<AreaMode> m_area;
    std::optional<QRect> m_chosen;
    bool m_done = false;
};
