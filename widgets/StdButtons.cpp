// Buttons of the standard kinds (OK, Yes, Cancel) with their glyphs and modal results,
// and the dialog base that gives them their roles.
#include "widgets/StdButtons.h"

#include "widgets/DrawnGlyph.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

// Builds a dialog's standard buttons and brings clicks and Esc to one result path. addStdButton()
// takes its icon from standardGlyph(), ties the kind to a modal result and keeps a Cancel button
// in m_cancel. keyPressEvent() turns a plain Esc into a click on m_cancel, so key and mouse run
// the same handler and close with the same result.
ButtonDialog::ButtonDialog(QWidget *parent) : QDialog(parent) {}

QIcon standardGlyph(StdKind kind)
{
    QIcon icon;
    addDrawnGlyph(icon, QSize(18, 18), [kind](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        if (kind == StdKind::Cancel) {
            p.setPen(QPen(QColor(0xD0, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(14, 14));
            p.drawLine(QPointF(14, 4), QPointF(4, 14));
        } else {
            p.setPen(QPen(QColor(0, 0x90, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(3, 9.5);
            tick.lineTo(7.5, 14);
            tick.lineTo(15, 4);
            p.drawPath(tick);
        }
    });
    return icon; // the disabled, greyed image is derived by the style
}

QPushButton *ButtonDialog::addStdButton(StdKind kind, const char *name, const QString &caption,
                                   std::function<void()> handler)
{
    QString text = caption;
    if (text.isEmpty())
        text = kind == StdKind::OK ? QStringLiteral("OK")
             : kind == StdKind::Yes ? QStringLiteral("&Yes")
                                    : QStringLiteral("Cancel");
    auto *button = new QPushButton(standardGlyph(kind), text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(18, 18));
    const ModalResult result = kind == StdKind::OK    ? ModalResult::OK
                             : kind == StdKind::Yes   ? ModalResult::Yes
                                                      : ModalResult::Cancel;
    if (kind == StdKind::Cancel) {
        m_cancel = button;
        // Push buttons in a QDialog are auto-default; without this, Cancel would take over Enter
        // whenever it has the focus.
        button->setAutoDefault(false);
    } else {
        button->setDefault(true);
    }
    connect(button, &QPushButton::clicked, this, [this, result, handler] {
        // Set before the handler runs, so that the handler can already read it through result().
        setResult(int(result));
        if (handler)
            handler();
        // A handler that closed the dialog has hidden it; calling done() again would overwrite the
        // result it closed with.
        if (isVisible())
            done(int(result));
    });
    return button;
}

void ButtonDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // With no cancel button Esc does nothing: the event is still accepted, as QDialog would
        // answer it by rejecting the dialog.
        if (m_cancel)
            m_cancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
