// Buttons of the standard kinds (OK, Yes, Cancel) with their glyphs and modal results,
// and the dialog base that gives them their roles.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>

enum class ModalResult { None = -1, Cancel = 0, OK = 1, Yes = 6 };
enum class StdKind { OK, Yes, Cancel };

// A dialog with a default and a cancel button: Enter presses the default one, Esc the
// cancel one (running its handler), the close box leaves the result Cancel.
class ButtonDialog : public QDialog {
    Q_OBJECT
public:
    explicit ButtonDialog(QWidget *parent = nullptr);

    // Makes a button of the given kind. Clicking it sets the modal result, runs handler,
    // then closes the dialog unless the handler closed it already.
    QPushButton *addStdButton(StdKind kind, const char *name, const QString &caption = {},
                              std::function<void()> handler = {});
    // Names a button of its own that Esc presses.
    void setCancelButton(QPushButton *button) { m_cancel = button; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_cancel = nullptr;
};

// The 18 x 18 glyph of a standard kind.
QIcon standardGlyph(StdKind kind);
