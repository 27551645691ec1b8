// The controls of layout tables that take more than their text and parent.
#include "widgets/WindowTable.h"

#include "widgets/GlyphButton.h"

#include <QLabel>

// Specialises makeTableControl() for two controls that need more than the generic template gives:
// a label also gets wrapping and alignment, and a glyph button's constructor takes an image ahead
// of its text.
template <>
QLabel *makeTableControl<QLabel>(QWidget *parent, const char *name, const QRect &place, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

template <>
GlyphButton *makeTableControl<GlyphButton>(QWidget *parent, const char *name, const QRect &place,
                                           const char *text)
{
    // A table row carries no image, so the button starts with a null one.
    auto *button = new GlyphButton(QImage(), QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}
