// Ctrl+C and Ctrl+Insert on a window put its picture on the clipboard, pixel for pixel.
#pragma once

#include "core/Bitmap.h"

#include <QMimeData>
#include <functional>
#include <future>
#include <memory>

class PictureSlot;
class QWidget;

// The clipboard's offer of one bitmap: image/png and image/bmp (the bitmap file in the
// bitmap's own depth). The PNG is made ahead or at once elsewhere, so that a paste (or
// the clipboard manager that fetches every copy) finds it ready or nearly so; the bitmap
// file is made when a program first asks for it.
class PictureMimeData : public QMimeData {
    Q_OBJECT
public:
    // png is the encoding of bitmap's very pixels, made or under way elsewhere.
    PictureMimeData(Bitmap bitmap, std::shared_future<QByteArray> png);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    Bitmap m_bitmap;
    std::shared_future<QByteArray> m_png;
    mutable QByteArray m_bmp;
};

class PngMaker;

// The PNG of one picture, encoded ahead of a copy and kept with the picture's
// Pixels::identity(), which no longer matches once its pixels or colour table are touched: it
// is handed out for exactly those pixels and never for a later picture. One PNG is kept,
// the last one asked for. The encodings run one after another on a thread that stays,
// their strips on a pool of threads that stays too, both started at the first one.
class PreparedPng {
public:
    PreparedPng();
    // Finishes the encodings asked for, which copies on the clipboard may still wait for.
    ~PreparedPng();
    PreparedPng(const PreparedPng &) = delete;
    PreparedPng &operator=(const PreparedPng &) = delete;

    // The encoding of bitmap: the one kept when it is of these very pixels, otherwise
    // one started now, which is kept in its place.
    std::shared_future<QByteArray> pngOf(const Bitmap &bitmap);
    // Whether the encoding kept (finished or not) is of bitmap's very pixels.
    bool holds(const Bitmap &bitmap) const;
    // Whether an encoding is kept and finished.
    bool isReady() const;
    void forget();

private:
    Pixels::Identity m_key;
    int m_depth = 0;
    std::shared_future<QByteArray> m_png;
    std::unique_ptr<PngMaker> m_maker;
};

// Makes the copy keys of window (Ctrl+C, Ctrl+Insert and the platform's other Copy
// keys) copy the picture's bitmap at that moment; a slot without one copies nothing.
// Once the picture has stayed the same for a moment its PNG is made ahead, so that a
// copy offers it ready; a copy of a picture not yet made ahead encodes it then.
void installClipboardCopy(QWidget *window, const PictureSlot *picture);

// What installClipboardCopy keeps for window: its PNG made ahead; nullptr when the
// window has no copy keys.
const PreparedPng *preparedClipboardPng(const QWidget *window);
