// Ctrl+C and Ctrl+Insert on a window put its picture on the clipboard, pixel for pixel.
#include "output/ClipboardCopy.h"

#include "output/BitmapWriter.h"
#include "output/PngEncoder.h"
#include "widgets/PictureSlot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

// How long a window's picture stays the same before its PNG is made ahead: long enough
// that a run of changes (a capture, then its stamp) is encoded once, short enough to be
// done before a hand reaches for Ctrl+C.
constexpr int kSettleMs = 100;

// The encoding of bitmap on threads of its own. The encoder reads its own copy, as the
// window's picture may be drawn on meanwhile, and lets it go as soon as it is done, so
// that drawing on the picture later does not have to copy it first.
std::shared_future<QByteArray> startEncoding(const Bitmap &bitmap)
{
    return std::async(std::launch::async,
                      [copy = bitmap]() mutable {
                          const Bitmap own = std::move(copy);
                          return encodePng(own);
                      })
        .share();
}

// The copy keys of one window and the PNG of its picture made ahead.
class CopyKeys : public QShortcut {
public:
    explicit CopyKeys(QWidget *window) : QShortcut(window) {}

    PreparedPng prepared;
    QTimer settled;
};

} // namespace

PictureMimeData::PictureMimeData(Bitmap bitmap) : PictureMimeData(bitmap, startEncoding(bitmap)) {}

PictureMimeData::PictureMimeData(Bitmap bitmap, std::shared_future<QByteArray> png)
    : m_bitmap(std::move(bitmap)), m_png(std::move(png))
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

bool PreparedPng::holds(const Bitmap &bitmap) const
{
    return m_png.valid() && !bitmap.isEmpty() && bitmap.pixels.cacheKey() == m_key && bitmap.depth == m_depth;
}

std::shared_future<QByteArray> PreparedPng::pngOf(const Bitmap &bitmap)
{
    if (!holds(bitmap)) {
        m_png = startEncoding(bitmap);
        m_key = bitmap.pixels.cacheKey();
        m_depth = bitmap.depth;
    }
    return m_png;
}

void PreparedPng::forget()
{
    m_png = {};
    m_key = 0;
}

void installClipboardCopy(QWidget *window, const PictureSlot *picture)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Copy);
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)})
        if (!keys.contains(key))
            keys << key;
    auto *shortcut = new CopyKeys(window);
    shortcut->setObjectName(QStringLiteral("ClipboardCopy"));
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->settled.setSingleShot(true);
    shortcut->settled.setInterval(kSettleMs);
    QObject::connect(picture, &PictureSlot::pictureChanged, shortcut, [shortcut] { shortcut->settled.start(); });
    QObject::connect(&shortcut->settled, &QTimer::timeout, shortcut, [shortcut, picture] {
        const Bitmap *bitmap = picture->bitmap();
        if (!bitmap || bitmap->isEmpty())
            shortcut->prepared.forget();
        else
            shortcut->prepared.pngOf(*bitmap);
    });
    QObject::connect(shortcut, &QShortcut::activated, window, [shortcut, picture] {
        const Bitmap *bitmap = picture->bitmap();
        if (!bitmap || bitmap->isEmpty())
            return;
        shortcut->settled.stop();
        // The offer keeps its own copy: later drawing on the window's picture does not show.
        QGuiApplication::clipboard()->setMimeData(new PictureMimeData(*bitmap, shortcut->prepared.pngOf(*bitmap)));
    });
}

const PreparedPng *preparedClipboardPng(const QWidget *window)
{
    const auto *keys = dynamic_cast<const CopyKeys *>(
        window->findChild<QShortcut *>(QStringLiteral("ClipboardCopy"), Qt::FindDirectChildrenOnly));
    return keys ? &keys->prepared : nullptr;
}
