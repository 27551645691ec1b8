// The Read Me window: what the program can do, in a box the user may scroll and edit.
#include "info/ReadMeWindow.h"

#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"
#include "widgets/WindowPlacement.h"
#include "resources/InfoTexts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

namespace {

// Builds a window of one text box and an Exit button, both at fixed places. The constructor does
// nearly all the work: it joins the lines of InfoTexts::kReadMeLines into the box, then ties the
// button, and Esc through it, to leave(), which closes the window. The box stays editable, but the
// class never reads its text back, so an edit lives only in the widget.
const char kCaption[] = "Advantages of Glimmora";
constexpr QPoint kPlace{26, 10};
constexpr QSize kOuterSize{536, 432};
constexpr TColor kColor = clGray;
const FontSpec kWindowFont{"MS Sans Serif", 11, false, false, clBlack};

constexpr QRect kMemoPlace{9, 12, 504, 341};
constexpr TColor kMemoColor = clSilver;
const FontSpec kMemoFont{"MS Sans Serif", 13, false, false, clBlack};

constexpr QRect kExitPlace{439, 372, 75, 25};
const char kExitCaption[] = "Exit";

} // namespace

ReadMeWindow::ReadMeWindow(Platform &platform, QWidget *owner) : ButtonDialog(owner), m_platform(platform)
{
    setObjectName(QStringLiteral("ReadMeWindow"));
    setWindowTitle(QString::fromLatin1(kCaption));
    applyBackground(this, kColor);
    setFont(makeFont(kWindowFont));

    m_ui.readMeText = new QPlainTextEdit(this);
    m_ui.readMeText->setObjectName(QStringLiteral("readMeText"));
    m_ui.readMeText->setGeometry(kMemoPlace);
    m_ui.readMeText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.readMeText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.readMeText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    applyFont(m_ui.readMeText, kMemoFont);
    // The palette is copied after applyFont, so whatever that call put there is kept. Base is the
    // role painted behind the text of an edit box; it is the one role changed here.
    QPalette pal = m_ui.readMeText->palette();
    pal.setColor(QPalette::Base, toQColor(kMemoColor));
    m_ui.readMeText->setPalette(pal);
    QStringList lines;
    for (const char *line : InfoTexts::kReadMeLines)
        lines << QString::fromLatin1(line);
    // join puts a break between lines and none after the last, so it adds no empty line at the
    // end.
    m_ui.readMeText->setPlainText(lines.join(QLatin1Char('\n')));

    m_ui.exitButton = new QPushButton(QString::fromLatin1(kExitCaption), this);
    m_ui.exitButton->setObjectName(QStringLiteral("exitButton"));
    m_ui.exitButton->setGeometry(kExitPlace);
    connectCommand(m_ui.exitButton, &QPushButton::clicked, m_platform.messages, this, &ReadMeWindow::leave);
    setCancelButton(m_ui.exitButton); // Esc leaves as Exit does

    placeWhenFirstShown(this, kOuterSize, kPlace);
    m_ui.readMeText->setFocus();
}

void ReadMeWindow::leave() { close(); }
