// The More Software window: a catalogue of the maker's other programs with blinking
// download buttons.
#pragma once

#include "core/Colors.h"
#include "widgets/StdButtons.h"
#include "platform/Platform.h"

#include <array>
#include <cstddef>

class GlyphButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

class MoreSoftwareWindow : public ButtonDialog {
    Q_OBJECT
public:
    MoreSoftwareWindow(Platform &platform, QWidget *owner);

    // The five entries of the catalogue, top to bottom.
    static constexpr std::size_t kEntries = 5;

    // The window's own colour, and the download buttons start blinking.
    void startBlinking();
    // Every download button turns from maroon to red or back.
    void blink();
    // Opens the download address of the catalogue's entry in the web browser.
    void download(std::size_t entry);

    // The window's colour, behind the whole scrolling area.
    void setColor(TColor color);
    TColor color() const { return m_color; }

    QScrollArea *scroller() const { return m_scroller; }
    // The scrolling area the controls stand on.
    QWidget *content() const { return m_content; }

    // The controls a test drives; each entry's title and description are found by their
    // names.
    struct Controls {
        QLabel *introText = nullptr;
        std::array<GlyphButton *, kEntries> downloadButtons{};
        QPushButton *okButton = nullptr;
        QTimer *blinkTimer = nullptr;
    };
    const Controls &controlsForTests() const { return m_ui; }

private:
    void buildCatalogue();

    Platform &m_platform;
    Controls m_ui;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_content = nullptr;
    TColor m_color = clGray;
};
