// Ctrl+C and Ctrl+Insert on a window put its picture on the clipboard, pixel for pixel.
#pragma once

#include "core/Bitmap.h"

#include <QMimeData>
#include <functional>
#include <future>

class QWidget;

// The clipboard's offer of one bitmap: image/png and image/bmp (the bitmap file in the
// bitmap's own depth). The PNG is encoded at once on threads of its own, so that a paste
// (or the clipboard manager that fetches every copy) finds it ready or nearly so; the
// bitmap file is made when a program first asks for it.
class PictureMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit PictureMimeData(Bitmap bitmap);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    Bitmap m_bitmap;
    std::shared_future<QByteArray> m_png;
    mutable QByteArray m_bmp;
};

// Puts bitmap on the clipboard; a bitmap without pixels leaves the clipboard alone.
void copyToClipboard(const Bitmap &bitmap);

// Makes the copy keys of window (Ctrl+C, Ctrl+Insert and the platform's other Copy
// keys) copy what picture() returns at that moment; nullptr copies nothing.
void installClipboardCopy(QWidget *window, std::function<const Bitmap *()> picture);
