// The real message boxes, error box and file-save dialog.
#include "platform/desktop/DesktopDialogs.h"

#include "core/Geometry.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QWindow>

namespace {

// Icons and type names from what a file is and what it is called, never from its
// contents: Qt's own provider sniffs contents on the window's thread, which waits for
// ever on a named pipe or a file of /proc such as kmsg.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        if (!info.isFile())
            return QStringLiteral("Special file");
        const QMimeType mime = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_mimes;
};

// A box that stands centred on the primary screen with its final size: it grows as it is
// shown, and a window manager adds its frame only once the box is on the screen. It is
// centred again whenever its size or its frame has changed, never because it was moved,
// so the user can still drag it away.
class CentredBox : public QMessageBox {
public:
    CentredBox(Icon icon, const QString &title, const QString &text, QWidget *parent)
        : QMessageBox(icon, title, text, QMessageBox::Ok, parent,
                      // The title bar offers the close box only.
                      Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // takes the size the text needs
        centre();
        // The frame's arrival shows only in the window system's events on the window.
        if (QWindow *window = windowHandle())
            window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == windowHandle() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose)
            && isVisible() && (size() != m_size || frame() != m_frame))
            centre();
        return QMessageBox::eventFilter(watched, event);
    }

private:
    QMargins frame() const { return windowHandle() ? windowHandle()->frameMargins() : QMargins(); }

    void centre()
    {
        m_size = size();
        m_frame = frame();
        // Placed by its inside, which the window manager leaves where it is asked to be.
        const QPoint outer = centredIn(QGuiApplication::primaryScreen()->geometry(), m_size.grownBy(m_frame));
        setGeometry(QRect(outer + QPoint(m_frame.left(), m_frame.top()), m_size));
    }

    QSize m_size;
    QMargins m_frame;
};

void showBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    CentredBox box(icon, title, text, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // "OK" on every desktop: GNOME's theme captions the standard button "&OK".
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setWindowModality(Qt::ApplicationModal);
    // Wrap within half the screen's width.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        label->setWordWrap(true);
        label->setMaximumWidth(QGuiApplication::primaryScreen()->geometry().width() / 2);
    }
    box.exec();
}

// The list of places and the detail columns as wide as what they show: Qt's defaults cut
// the longer place names, the types and the dates. The name column takes what is left.
// What a frame adds to a window's size. The dialog's own frame is not known before it is
// shown, so the owner's, drawn by the same window manager, stands for it.
QSize frameOf(const QWidget *owner)
{
    const QWidget *framed = owner ? owner->window() : nullptr;
    if (!framed || !framed->isVisible())
        return {};
    return (framed->frameGeometry().size() - framed->size()).expandedTo(QSize(0, 0));
}

// At most as wide as the screen leaves room for with the frame.
void widenToContents(QFileDialog &dialog, QSize frame)
{
    int wanted = 0;
    if (auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"))) {
        const int width = places->sizeHintForColumn(0) + 2 * places->frameWidth()
                          + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        places->setMinimumWidth(width);
        if (auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter")))
            splitter->setSizes({width, qMax(0, splitter->width() - width)});
        wanted += width;
    }
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // Room for a name, a size, a type and a date and time as the model writes them.
        const QFontMetrics metrics = details->fontMetrics();
        wanted += metrics.horizontalAdvance(QStringLiteral("shot-from-last-week.bmp"))
                  + metrics.horizontalAdvance(QStringLiteral("999.9 KiB"))
                  + metrics.horizontalAdvance(QStringLiteral("Windows BMP image"))
                  + metrics.horizontalAdvance(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat))
                  + 8 * details->style()->pixelMetric(QStyle::PM_HeaderMargin) + 64;
    }
    const int room = QGuiApplication::primaryScreen()->availableGeometry().width() - frame.width();
    if (dialog.width() < wanted)
        dialog.resize(qMin(wanted, room), dialog.height());
}

} // namespace

void DesktopMessages::information(const QString &text)
{
    showBox(QMessageBox::Information, QStringLiteral("Information"), text);
}

void DesktopMessages::confirmation(const QString &text)
{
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
    const QString filter = parts.size() >= 2
                               ? QStringLiteral("%1 (%2)").arg(parts[0], parts[1])
                               : settings.filter;
    // Listing a folder must never read its files; the provider outlives the dialog.
    NameOnlyIconProvider icons;
    QFileDialog dialog(owner, QStringLiteral("Save As"), settings.initialDirectory, filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(settings.defaultExtension);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmReplace);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QFileInfo current(fileName);
    if (current.isAbsolute())
        dialog.setDirectory(current.absolutePath());
    dialog.selectFile(current.isAbsolute() ? current.fileName() : fileName);
    dialog.adjustSize();
    const QSize frame = frameOf(owner);
    widenToContents(dialog, frame);
    // Centred across, a third of the height left over above it.
    dialog.move(centredIn(QGuiApplication::primaryScreen()->geometry(), dialog.size() + frame, 3));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
