// Ctrl+C and Ctrl+Insert on a window put its picture on the clipboard, pixel for pixel.
#include "output/ClipboardCopy.h"

#include "core/ThreadPool.h"
#include "output/BitmapWriter.h"
#include "output/PngEncoder.h"
#include "widgets/PictureSlot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

// How long a window's picture stays the same before its PNG is made ahead: long enough
// that a run of changes (a capture, then its stamp) is encoded once, short enough to be
// done before a hand reaches for Ctrl+C.
constexpr int kSettleMs = 100;

} // namespace

// Encodes PNGs one after another on a thread of its own, the strips of each on a pool
// kept with it: the same threads every time, and so the same memory arenas, rather than
// new threads whose arenas outlive them. Each encoding reads its own copy of the
// bitmap, as the window's picture may be drawn on meanwhile, and lets it go as soon as
// it is done, so that drawing on the picture later does not have to copy it first.
class PngMaker {
public:
    PngMaker() : m_pool(ThreadPool::machineThreads())
    {
        try {
            m_thread = std::thread([this] { serve(); });
        } catch (const std::system_error &) {
            // No thread can be had: each PNG is made when asked for, on the asking thread.
        }
    }
    ~PngMaker()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }
    PngMaker(const PngMaker &) = delete;
    PngMaker &operator=(const PngMaker &) = delete;

    std::shared_future<QByteArray> encode(const Bitmap &bitmap)
    {
        Job job{bitmap, {}};
        std::shared_future<QByteArray> png = job.png.get_future().share();
        if (!m_thread.joinable()) {
            run(job);
            return png;
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return png;
    }

private:
    struct Job {
        Bitmap bitmap;
        std::promise<QByteArray> png;
    };

    // Until told to stop, and then until every job asked for is done.
    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            run(job);
            lock.lock();
        }
    }

    void run(Job &job)
    {
        PngSettings settings;
        settings.pool = &m_pool;
        QByteArray png;
        {
            // Let go before the PNG is handed out.
            const Bitmap own = std::move(job.bitmap);
            try {
                png = encodePng(own, settings);
            } catch (const std::bad_alloc &) {
                // An empty answer: the copy offers no PNG.
            }
        }
        job.png.set_value(std::move(png));
    }

    ThreadPool m_pool;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread; // started once everything else is there
};

namespace {

// The copy keys of one window and the PNG of its picture made ahead.
class CopyKeys : public QShortcut {
public:
    explicit CopyKeys(QWidget *window) : QShortcut(window) {}

    PreparedPng prepared;
    QTimer settled;
};

} // namespace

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
    return m_png.valid() && !bitmap.isEmpty() && m_key.matches(bitmap.pixels) && bitmap.depth == m_depth;
}

bool PreparedPng::isReady() const
{
    return m_png.valid() && m_png.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

PreparedPng::PreparedPng() = default;

PreparedPng::~PreparedPng() = default;

std::shared_future<QByteArray> PreparedPng::pngOf(const Bitmap &bitmap)
{
    if (!holds(bitmap)) {
        // The one kept so far goes first, so that two are never held at once.
        m_png = {};
        if (!m_maker)
            m_maker = std::make_unique<PngMaker>();
        m_png = m_maker->encode(bitmap);
        m_key = bitmap.pixels.identity();
        m_depth = bitmap.depth;
    }
    return m_png;
}

void PreparedPng::forget()
{
    m_png = {};
    m_key = {};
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
