// Ctrl+C and Ctrl+Insert on a window put its picture on the clipboard, pixel for pixel.
#include "output/ClipboardCopy.h"

#include "output/BitmapWriter.h"
#include "output/PngEncoder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

} // namespace

PictureMimeData::PictureMimeData(Bitmap bitmap)
    : m_bitmap(std::move(bitmap)),
      // The encoder reads its own copy: the window's picture may be drawn on meanwhile.
      m_png(std::async(std::launch::async, [copy = m_bitmap] { return encodePng(copy); }).share())
{
}

QStringList PictureMimeData::formats() const
{
    return {kPng, kBmp};
}

bool PictureMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == kPng || mimeType == kBmp;
}

QVariant PictureMimeData::retrieveData(const QString &mimeType, QMetaType) const
{
    if (mimeType == kPng)
        return m_png.get();
    if (mimeType == kBmp) {
        if (m_bmp.isEmpty())
            m_bmp = encodeBitmapFile(m_bitmap);
        return m_bmp;
    }
    return {};
}

void copyToClipboard(const Bitmap &bitmap)
{
    if (bitmap.isEmpty())
        return;
    // The offer keeps its own copy: later drawing on the window's picture does not show.
    QGuiApplication::clipboard()->setMimeData(new PictureMimeData(bitmap));
}

void installClipboardCopy(QWidget *window, std::function<const Bitmap *()> picture)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Copy);
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)})
        if (!keys.contains(key))
            keys << key;
    auto *shortcut = new QShortcut(window);
    shortcut->setObjectName(QStringLiteral("ClipboardCopy"));
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [picture = std::move(picture)] {
        if (const Bitmap *bitmap = picture())
            copyToClipboard(*bitmap);
    });
}
