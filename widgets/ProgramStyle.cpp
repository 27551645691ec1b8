// The program's look: the classic style with its marks in the button-text colour, and the
// installed faces that stand in for the ones the windows were designed with.
#include "widgets/ProgramStyle.h"

#include "widgets/MessageIcons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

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
// a window's font colour is for its captions, and a light one would hide a dot. Its
// message-box icons are drawn at every scale.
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

    // The message boxes' icons at the screen's own pixels.
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        const QIcon drawn = messageBoxIcon(which);
        return drawn.isNull() ? QProxyStyle::standardIcon(which, option, widget) : drawn;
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
