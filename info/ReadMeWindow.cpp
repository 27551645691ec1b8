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

ReadMeWindow::ReadMeWindow(Platform &platform, QWidget *owner) : TDialog(owner), m_platform(platform)
{
    setObjectName(QStringLiteral("ReadMeWindow"));
    setWindowTitle(QString::fromLatin1(kCaption));
    applyBackground(this, kColor);
    setFont(makeFont(kWindowFont));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(kMemoPlace);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    applyFont(Memo1, kMemoFont);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, toQColor(kMemoColor));
    Memo1->setPalette(pal);
    QStringList lines;
    for (const char *line : InfoTexts::kReadMeLines)
        lines << QString::fromLatin1(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));

    Cmdexit = new QPushButton(QString::fromLatin1(kExitCaption), this);
    Cmdexit->setObjectName(QStringLiteral("Cmdexit"));
    Cmdexit->setGeometry(kExitPlace);
    connectCommand(Cmdexit, &QPushButton::clicked, m_platform.messages, this, &ReadMeWindow::CmdexitClick);
    setCancelButton(Cmdexit); // Esc leaves as Exit does

    placeWhenFirstShown(this, kOuterSize, kPlace);
    Memo1->setFocus();
}

void ReadMeWindow::CmdexitClick() { close(); }
