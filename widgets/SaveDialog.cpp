// A save dialog with its settings and the file name it keeps between uses.
#include "widgets/SaveDialog.h"

#include <QDir>
#include <QFileInfo>

bool SaveDialog::run(SaveDialogs &dialogs, QWidget *owner)
{
    const std::optional<QString> chosen = dialogs.run(owner, m_settings, fileName);
    if (!chosen)
        return false;
    fileName = *chosen;
    // The dialog does not keep the current directory: the next relative name (the
    // editor's temporary file) lands in the folder just chosen.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!fileName.isEmpty() && QFileInfo(folder).isDir())
        QDir::setCurrent(folder);
    return true;
}
