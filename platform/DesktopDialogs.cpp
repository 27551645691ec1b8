// The real message boxes, error box and file-save dialog.
#include "platform/DesktopDialogs.h"

#include "core/Geometry.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// Shared by the three message calls below: it blocks in exec() until the box is closed and drops
// the result, since OK is the only button.
void showBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Wrap within half the screen's width.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        // The label is looked up by Qt's internal object name; if that lookup finds nothing, the
        // text simply stays unwrapped. On a 1920 pixel wide screen the limit is 960.
        label->setWordWrap(true);
        label->setMaximumWidth(QGuiApplication::primaryScreen()->geometry().width() / 2);
    }
    // The size must be settled after the wrapping and before the move, because centring is worked
    // out from it.
    box.adjustSize();
    box.move(centredIn(QGuiApplication::primaryScreen()->geometry(), box.frameGeometry().size()));
    box.exec();
}

} // namespace

void DesktopMessages::information(const QString &text)
{
    showBox(QMessageBox::Information, QStringLiteral("Information"), text);
}

void DesktopMessages::confirmation(const QString &text)
{
    // The caller gets no answer back: the question icon comes with OK alone.
    showBox(QMessageBox::Question, QStringLiteral("Confirm"), text);
}

void DesktopMessages::error(const QString &text)
{
    showBox(QMessageBox::Critical, QApplication::applicationDisplayName(), text);
}

std::optional<QString> DesktopSaveDialogs::run(QWidget *owner, const SaveDialogSettings &settings,
                                               const QString &fileName)
{
    // "Bitmap|*.bmp" becomes "Bitmap (*.bmp)".
    const QStringList parts = settings.filter.split(QLatin1Char('|'));
    // A filter without a bar is passed on unchanged, and parts after the second are dropped.
    const QString filter = parts.size() >= 2
                               ? QStringLiteral("%1 (%2)").arg(parts[0], parts[1])
                               : settings.filter;
    QFileDialog dialog(owner, QStringLiteral("Save As"), settings.initialDirectory, filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(settings.defaultExtension);
    // The option is the negative of the setting, so by default an existing file is accepted
    // without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmReplace);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QFileInfo current(fileName);
    // An absolute name overrides initialDirectory: "/tmp/a.bmp" opens "/tmp" with "a.bmp" in the
    // name box. A relative name leaves the initial directory in force.
    if (current.isAbsolute())
        dialog.setDirectory(current.absolutePath());
    dialog.selectFile(current.isAbsolute() ? current.fileName() : fileName);
    dialog.adjustSize();
    // Centred across, a third of the height left over above it.
    dialog.move(centredIn(QGuiApplication::primaryScreen()->geometry(), dialog.frameGeometry().size(), 3));
    // Cancelling and an empty selection look the same to the caller.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
