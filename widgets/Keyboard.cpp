// The keys of classic dialogs, the same in every window of the program and on every
// window system.
#include "widgets/Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

const char kFilterName[] = "ProgramKeyboard";

bool isEnter(const QKeyEvent *key)
{
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// Qt leaves the tab stop of a radio group on the button that last had the focus, which
// after a dialog has put its choices back need not be the checked one.
void putRadioTabStopsOnCheckedButtons(QWidget *window)
{
    QHash<QWidget *, QRadioButton *> checked;
    const QList<QRadioButton *> radios = window->findChildren<QRadioButton *>();
    for (QRadioButton *radio : radios)
        if (radio->autoExclusive() && radio->isChecked())
            checked.insert(radio->parentWidget(), radio);
    for (QRadioButton *radio : radios) {
        const auto it = checked.constFind(radio->parentWidget());
        if (!radio->autoExclusive() || it == checked.constEnd() || radio->focusPolicy() == Qt::NoFocus)
            continue;
        const Qt::FocusPolicy policy = *it == radio ? Qt::FocusPolicy(radio->focusPolicy() | Qt::TabFocus)
                                                    : Qt::FocusPolicy(radio->focusPolicy() & ~Qt::TabFocus);
        radio->setFocusPolicy(policy);
    }
}

class ProgramKeyboard : public QObject {
public:
    explicit ProgramKeyboard(QObject *parent) : QObject(parent) { setObjectName(QLatin1String(kFilterName)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // A push button only presses itself on Enter when it is a dialog's automatic
            // default; classic dialogs press whichever button has the focus.
            auto *key = static_cast<QKeyEvent *>(event);
            auto *button = qobject_cast<QPushButton *>(watched);
            if (button && button->hasFocus() && button->isEnabled() && isEnter(key)) {
                button->click();
                return true;
            }
            // Some desktops' themes (GNOME's) have Enter press a radio button or a check box
            // as Space does, so it never reached the dialog's default button. It goes on to
            // the control's parents as a key the control does not take.
            auto *choice = qobject_cast<QAbstractButton *>(watched);
            if (choice && !button && choice->parentWidget() && !choice->isWindow() && isEnter(key)) {
                key->ignore();
                QCoreApplication::sendEvent(choice->parentWidget(), key);
                return true;
            }
            break;
        }
        case QEvent::Polish:
            if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
                plain->setTabChangesFocus(true);
            else if (auto *rich = qobject_cast<QTextEdit *>(watched))
                rich->setTabChangesFocus(true);
            break;
        case QEvent::Show:
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
                putRadioTabStopsOnCheckedButtons(widget);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void useProgramKeyboard()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<ProgramKeyboard *>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ProgramKeyboard(app));
}
