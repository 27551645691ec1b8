// The More Software window: a catalogue of the maker's other programs with blinking
// download buttons.
#pragma once

#include "core/Colors.h"
#include "widgets/StdButtons.h"
#include "platform/Platform.h"

struct TableEntry;
class GlyphButton;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTimer;

class MoreSoftwareWindow : public TDialog {
    Q_OBJECT
public:
    MoreSoftwareWindow(Platform &platform, QWidget *owner);

    // The rows of the window's layout tables, as written there.
    static QList<TableEntry> tableEntries();

    void FormCreate();
    void Timer1Timer();
    void cmddown2Click();
    void cmddown3Click();
    void cmddown4Click();
    void CmdsdClick();
    void CmdbpClick();

    // The window's colour, behind the whole scrolling area.
    void setColor(TColor color);
    TColor color() const { return m_color; }

    QScrollArea *scroller() const { return m_scroller; }
    // The scrolling area the controls stand on.
    QWidget *content() const { return m_content; }

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QPlainTextEdit *Memo4 = nullptr;
    QPlainTextEdit *Memo5 = nullptr;
    QPlainTextEdit *Memo6 = nullptr;
    GlyphButton *cmddown2 = nullptr;
    GlyphButton *cmddown3 = nullptr;
    GlyphButton *cmddown4 = nullptr;
    GlyphButton *Cmdsd = nullptr;
    GlyphButton *Cmdbp = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTimer *Timer1 = nullptr;

private:
    void buildCatalogue();
    void openDownload(unsigned id);

    Platform &m_platform;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_content = nullptr;
    TColor m_color = clGray;
};
