// Helpers that build windows from their layout tables: places, fonts, colours.
#include "widgets/Layout.h"

#include "core/Geometry.h"
#include "platform/desktop/WindowManager.h"
#include "widgets/WindowTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>
#include <memory>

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

// The classic style, with the marks that are not captions (scroll-bar and other arrows,
// the dot of a radio button, the tick of a check box) in the system's button-text colour:
// a window's font colour is for its captions, and a light one would hide a dot.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStringLiteral("Windows")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        switch (element) {
        case PE_IndicatorArrowUp:
        case PE_IndicatorArrowDown:
        case PE_IndicatorArrowLeft:
        case PE_IndicatorArrowRight:
        case PE_IndicatorSpinUp:
        case PE_IndicatorSpinDown:
        case PE_IndicatorSpinPlus:
        case PE_IndicatorSpinMinus:
        case PE_IndicatorRadioButton:
        case PE_IndicatorCheckBox: {
            std::unique_ptr<QStyleOption> plain(cloneOption(option));
            const QPalette system = QApplication::palette();
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const QColor mark = system.color(group, QPalette::ButtonText);
                plain->palette.setColor(group, QPalette::ButtonText, mark);
                plain->palette.setColor(group, QPalette::Text, mark);
                plain->palette.setColor(group, QPalette::WindowText, mark);
            }
            QProxyStyle::drawPrimitive(element, plain.get(), painter, widget);
            return;
        }
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

private:
    static QStyleOption *cloneOption(const QStyleOption *option)
    {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option))
            return new QStyleOptionButton(*button);
        return new QStyleOption(*option);
    }
};

} // namespace

void useProgramStyle()
{
    QApplication::setStyle(new ProgramStyle);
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
    // A bitmap face has glyphs only at its own pixel sizes: on a scaled screen Qt draws its
    // unscaled glyphs with scaled spacing. There the next stand-in that scales takes its
    // place, no taller a line than the bitmap face's, so that text breaks into as many lines.
    if (qApp->devicePixelRatio() > 1 && !QFontDatabase::isSmoothlyScalable(QFontInfo(font).family())) {
        QStringList scalable;
        for (const QString &face : QFont::substitutes(QString::fromLatin1(wanted.family)))
            if (QFontDatabase::isSmoothlyScalable(face))
                scalable << face;
        if (!scalable.isEmpty()) {
            const int line = QFontMetrics(font).height();
            font.setFamilies(scalable);
            for (int size = wanted.pixelHeight - 1; size >= wanted.pixelHeight * 3 / 4 && QFontMetrics(font).height() > line; --size)
                font.setPixelSize(size);
        }
    }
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
    setFontColor(widget, wanted.color);
}

TColor fontColor(const QWidget *widget)
{
    const QColor c = widget->palette().color(QPalette::ButtonText);
    return RGB(c.red(), c.green(), c.blue());
}

void setFontColor(QWidget *widget, TColor color)
{
    QPalette pal = widget->palette();
    const QColor c = toQColor(color);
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

WindowPlacement::WindowPlacement(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::start(QSize outer, Where where, bool endWhenHidden)
{
    m_outer = outer;
    m_where = std::move(where);
    m_endWhenHidden = endWhenHidden;
    m_state = State::Active;
    m_seenNormal = false;
    m_applications = 0;
    watchFrame();
    apply();
}

void WindowPlacement::startWhenShown(QSize outer, Where where, bool endWhenHidden)
{
    m_outer = outer;
    m_where = std::move(where);
    m_endWhenHidden = endWhenHidden;
    m_state = State::WaitingForShow;
    watchFrame();
    if (!m_window->isVisible())
        apply(); // the size and place a window manager sees when it maps the window
}

void WindowPlacement::watchFrame()
{
    if (!m_frameWatch)
        m_frameWatch = watchFrameExtents(m_window, [this] {
            if (isActive())
                apply();
        });
}

void WindowPlacement::stop()
{
    m_state = State::Idle;
    // It may be what called this.
    if (m_frameWatch)
        m_frameWatch.release()->deleteLater();
}

bool WindowPlacement::normal() const
{
    return !(m_window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || m_state == State::Idle)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (m_state == State::WaitingForShow) {
            m_state = State::Active;
            m_seenNormal = false;
            m_applications = 0;
        }
        apply();
        break;
    case QEvent::WindowStateChange:
        // Made full-screen or the like after having been normal: its place is someone else's.
        if (!normal() && m_seenNormal)
            stop();
        else
            apply();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        apply();
        break;
    case QEvent::Hide:
        if (m_endWhenHidden)
            stop();
        break;
    default:
        break;
    }
    return false;
}

void WindowPlacement::apply()
{
    if (!normal())
        return;
    m_seenNormal = m_seenNormal || m_state == State::Active;
    const QRect wanted(m_where(), m_outer);
    bool changed = false;
    if (m_window->frameGeometry().size() != m_outer) {
        setOuterSize(m_window, m_outer.width(), m_outer.height());
        changed = true;
    }
    if (m_window->frameGeometry().topLeft() != wanted.topLeft()) {
        m_window->move(wanted.topLeft());
        changed = true;
    }
    if (m_state != State::Active || !m_window->isVisible())
        return;
    // A Wayland compositor takes the size as a wish when the window is mapped and sizes
    // it from then on (a tiling one to its tile): answering its sizes with ours again
    // would leave the window sometimes at our size within its tile, sometimes filling it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        stop();
        return;
    }
    // Settled once it stands where wanted with its frame known, or at once where no
    // window manager will add a frame. A manager that keeps refusing the place is not
    // argued with for ever.
    constexpr int kMaxApplications = 20;
    const bool inPlace = !changed && m_window->frameGeometry() == wanted;
    const bool framed = m_window->frameGeometry().size() != m_window->geometry().size()
                        || m_window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if ((inPlace && (framed || !windowManagerPresent())) || (changed && ++m_applications > kMaxApplications))
        stop();
}

QPoint placeOnPrimaryScreen(QSize outer, std::optional<QPoint> at)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return at ? screen.topLeft() + *at : centredIn(screen, outer);
}

WindowPlacement *placeWhenFirstShown(QWidget *window, QSize outer, std::optional<QPoint> at)
{
    auto *placement = new WindowPlacement(window);
    placement->startWhenShown(outer, [outer, at] { return placeOnPrimaryScreen(outer, at); }, true);
    return placement;
}

namespace {

template <class Control>
Control *withFont(Control *control, const FontSpec *font)
{
    if (font)
        applyFont(control, *font);
    return control;
}

} // namespace

QLabel *addLabel(QWidget *parent, const char *name, const QRect &place, const char *text,
                 const FontSpec *font)
{
    return withFont(makeTableControl<QLabel>(parent, name, place, text), font);
}

QGroupBox *addGroup(QWidget *parent, const char *name, const QRect &place, const char *caption,
                    const FontSpec *font)
{
    return withFont(makeTableControl<QGroupBox>(parent, name, place, caption), font);
}

int screenPixelsPerInch()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}
