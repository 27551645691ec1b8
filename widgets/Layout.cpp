// Helpers that build windows from their layout tables: places, fonts, colours.
#include "widgets/Layout.h"

#include "core/Geometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

// The faces these windows were laid out with are not on a Linux desktop. Faces built to
// the same widths as the common Windows sans serif come nearest; DejaVu, fontconfig's
// usual answer, runs about a tenth wider and cuts the ends off fixed-size labels.
void addSubstitutes()
{
    static const bool done = [] {
        const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                  QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitutions(QStringLiteral("System"), sans);
        // A bitmap terminal face of the same cell height, without extra leading.
        QFont::insertSubstitutions(QStringLiteral("Terminal"),
                                   {QStringLiteral("Terminus"), QStringLiteral("Liberation Mono"),
                                    QStringLiteral("DejaVu Sans Mono")});
        return true;
    }();
    Q_UNUSED(done);
}

// Narrower than this a face no longer reads as the one it stands in for.
constexpr int kNarrowestStretch = 85;

} // namespace

void useProgramStyle()
{
    QApplication::setStyle(QStringLiteral("Windows"));
}

QFont makeFont(const FontSpec &wanted)
{
    addSubstitutes();
    QFont font(QString::fromLatin1(wanted.family));
    const QString family = font.family();
    if (family == QLatin1String("Terminal"))
        font.setStyleHint(QFont::TypeWriter);
    else
        font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(wanted.pixelHeight);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    return font;
}

void fitCaption(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    int room = button->style()->subElementRect(contents, &option, button).width();
    if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull())
        room -= button->iconSize().width() + 4;
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    QFont font = button->font();
    for (int stretch = 100; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(caption) <= room)
            break;
    }
    if (font.stretch() != 100)
        button->setFont(font);
}

void applyFont(QWidget *widget, const FontSpec &wanted)
{
    widget->setFont(makeFont(wanted));
    QPalette pal = widget->palette();
    const QColor c = toQColor(wanted.color);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    pal.setColor(QPalette::Text, c);
    widget->setPalette(pal);
}

void applyBackground(QWidget *widget, TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, toQColor(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void setOuterSize(QWidget *window, int width, int height)
{
    // The frame's margins as the window manager reported them; none before it has.
    QMargins frame;
    if (window->isVisible() && window->windowHandle())
        frame = window->windowHandle()->frameMargins();
    const int extraW = qMax(0, frame.left() + frame.right());
    const int extraH = qMax(0, frame.top() + frame.bottom());
    window->resize(qMax(1, width - extraW), qMax(1, height - extraH));
}

void centreOnScreen(QWidget *window)
{
    window->move(centredIn(QGuiApplication::primaryScreen()->geometry(), window->frameGeometry().size()));
}

void placeOnScreen(QWidget *window, int x, int y)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->move(screen.x() + x, screen.y() + y);
}

namespace {

class FirstShowPlacer : public QObject {
public:
    FirstShowPlacer(QWidget *window, QSize outer, std::optional<QPoint> at)
        : QObject(window), m_window(window), m_outer(outer), m_at(at)
    {
        window->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once the window is made full-screen or the like, its place is someone else's.
        if (watched == m_window && event->type() == QEvent::WindowStateChange)
            m_checks = kMaxChecks;
        if (watched == m_window && event->type() == QEvent::Show && !m_done) {
            m_done = true;
            apply();
            // The frame arrives with the window manager's answer, and the manager may
            // place the window by its own rules first; settle a few times while it does.
            auto *settle = new QTimer(this);
            settle->setInterval(100);
            connect(settle, &QTimer::timeout, this, [this, settle] {
                if (++m_checks > kMaxChecks || !m_window->isVisible()) {
                    settle->deleteLater();
                    return;
                }
                if (m_window->frameGeometry() != wanted())
                    apply();
            });
            settle->start();
        }
        return false;
    }

private:
    QRect wanted() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (m_at)
            return QRect(screen.topLeft() + *m_at, m_outer);
        return QRect(centredIn(screen, m_outer), m_outer);
    }

    void apply()
    {
        if (m_window->isFullScreen() || m_window->isMaximized())
            return;
        setOuterSize(m_window, m_outer.width(), m_outer.height());
        m_window->move(wanted().topLeft());
    }

    QWidget *m_window;
    QSize m_outer;
    std::optional<QPoint> m_at;
    static constexpr int kMaxChecks = 10;
    bool m_done = false;
    int m_checks = 0;
};

} // namespace

void placeWhenFirstShown(QWidget *window, QSize outer, std::optional<QPoint> at)
{
    new FirstShowPlacer(window, outer, at);
}

int screenPixelsPerInch()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}
