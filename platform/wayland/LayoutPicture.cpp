// A picture of a part of a Wayland desktop's logical layout, composed from the outputs'
// own copies as grim composes it.
#include "platform/wayland/LayoutPicture.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The quarter turns of a wl_output.transform, and whether it is mirrored.
double rotation(int transform)
{
    return (transform & 3) * M_PI / 2;
}

int mirrored(int transform)
{
    return (transform & 4) ? -1 : 1;
}

// Where a copy lands on the picture: the transform from its buffer's pixels to the
// picture's, in grim's order of steps.
pixman_f_transform bufferToPicture(const PlacedCopy &copy, const QRect &area, double scale)
{
    const QSize buffer = copy.pixels.size();
    const QSize shown = (copy.transform & 1) ? buffer.transposed() : buffer;
    const double x = copy.logical.x() - area.x();
    const double y = copy.logical.y() - area.y();
    const double width = copy.logical.width();
    const double height = copy.logical.height();
    pixman_f_transform t;
    pixman_f_transform_init_identity(&t);
    pixman_f_transform_translate(&t, nullptr, -double(buffer.width()) / 2, -double(buffer.height()) / 2);
    pixman_f_transform_scale(&t, nullptr, width / shown.width(), height * (copy.yInverted ? -1 : 1) / shown.height());
    pixman_f_transform_rotate(&t, nullptr, std::round(std::cos(rotation(copy.transform))),
                              std::round(std::sin(rotation(copy.transform))));
    pixman_f_transform_scale(&t, nullptr, mirrored(copy.transform), 1);
    pixman_f_transform_translate(&t, nullptr, width / 2, height / 2);
    pixman_f_transform_translate(&t, nullptr, x, y);
    pixman_f_transform_scale(&t, nullptr, scale, scale);
    return t;
}

// The picture's pixels a copy covers: its corners, out to whole pixels, and whether they
// fall on whole pixels.
struct Landing {
    QRect rect;
    bool onWholePixels = false;
};

Landing landing(const pixman_f_transform &toPicture, QSize buffer)
{
    pixman_transform fixed;
    pixman_transform_from_pixman_f_transform(&fixed, &toPicture);
    const pixman_fixed_t w = pixman_int_to_fixed(buffer.width());
    const pixman_fixed_t h = pixman_int_to_fixed(buffer.height());
    pixman_vector corners[4] = {{{0, 0, pixman_fixed_1}}, {{w, 0, pixman_fixed_1}},
                                {{0, h, pixman_fixed_1}}, {{w, h, pixman_fixed_1}}};
    pixman_fixed_t left = std::numeric_limits<pixman_fixed_t>::max();
    pixman_fixed_t right = std::numeric_limits<pixman_fixed_t>::min();
    pixman_fixed_t top = left;
    pixman_fixed_t bottom = right;
    for (pixman_vector &corner : corners) {
        pixman_transform_point(&fixed, &corner);
        left = std::min(left, corner.vector[0]);
        right = std::max(right, corner.vector[0]);
        top = std::min(top, corner.vector[1]);
        bottom = std::max(bottom, corner.vector[1]);
    }
    const int x1 = pixman_fixed_to_int(pixman_fixed_floor(left));
    const int x2 = pixman_fixed_to_int(pixman_fixed_ceil(right));
    const int y1 = pixman_fixed_to_int(pixman_fixed_floor(top));
    const int y2 = pixman_fixed_to_int(pixman_fixed_ceil(bottom));
    const bool whole = pixman_fixed_frac(left) == 0 && pixman_fixed_frac(right) == 0 && pixman_fixed_frac(top) == 0
                       && pixman_fixed_frac(bottom) == 0;
    return {QRect(x1, y1, x2 - x1, y2 - y1), whole};
}

// The part of the copy's buffer that is the whole picture, where the copy is upright,
// at the picture's scale and on whole pixels; nothing otherwise.
std::optional<QRect> bufferPartAsIs(const PlacedCopy &copy, const QRect &area, double scale, QSize size)
{
    if (copy.transform != 0 || copy.yInverted || copy.logical.width() <= 0 || copy.logical.height() <= 0)
        return std::nullopt;
    if (double(copy.pixels.width()) / copy.logical.width() != scale
        || double(copy.pixels.height()) / copy.logical.height() != scale)
        return std::nullopt;
    const double x = (area.x() - copy.logical.x()) * scale;
    const double y = (area.y() - copy.logical.y()) * scale;
    if (x != std::floor(x) || y != std::floor(y))
        return std::nullopt;
    const QRect part(int(x), int(y), size.width(), size.height());
    if (!copy.pixels.rect().contains(part))
        return std::nullopt;
    return part;
}

} // namespace

double layoutPictureScale(const std::vector<QRect> &logical, const std::vector<double> &scales, const QRect &area)
{
    double scale = 0;
    for (size_t i = 0; i < logical.size() && i < scales.size(); ++i)
        if (logical[i].intersects(area))
            scale = std::max(scale, scales[i]);
    return scale > 0 ? scale : 1.0;
}

QSize layoutPictureSize(const QRect &area, double scale)
{
    return QSize(int(area.width() * scale), int(area.height() * scale));
}

Pixels composeLayout(const std::vector<PlacedCopy> &copies, const QRect &area, double scale)
{
    const QSize size = layoutPictureSize(area, scale);
    if (copies.size() == 1)
        if (const auto part = bufferPartAsIs(copies.front(), area, scale, size))
            return part->topLeft() == QPoint(0, 0) && part->size() == copies.front().pixels.size()
                       ? copies.front().pixels
                       : copies.front().pixels.copy(*part);
    Pixels picture(size.width(), size.height(), PixelFormat::RGB32);
    if (picture.isNull())
        throw std::bad_alloc();
    picture.fill(0xff000000u);
    pixman_image_t *target = pixman_image_create_bits(PIXMAN_x8r8g8b8, size.width(), size.height(),
                                                      reinterpret_cast<uint32_t *>(picture.bits()),
                                                      int(picture.bytesPerLine()));
    // Last to first, as grim lays them: where two outputs share a pixel of the picture,
    // the one announced first has it.
    for (auto placed = copies.rbegin(); placed != copies.rend(); ++placed) {
        const PlacedCopy &copy = *placed;
        const Pixels &source = copy.pixels;
        // pixman reads the pixels only.
        auto *bits = const_cast<uint32_t *>(reinterpret_cast<const uint32_t *>(source.constBits()));
        pixman_image_t *image = pixman_image_create_bits(PIXMAN_x8r8g8b8, source.width(), source.height(), bits,
                                                         int(source.bytesPerLine()));
        pixman_f_transform toPicture = bufferToPicture(copy, area, scale);
        const Landing landed = landing(toPicture, source.size());
        const QRect where = landed.rect;
        pixman_f_transform_translate(&toPicture, nullptr, -where.x(), -where.y());
        pixman_f_transform toBuffer;
        pixman_f_transform_invert(&toBuffer, &toPicture);
        pixman_transform fixed;
        pixman_transform_from_pixman_f_transform(&fixed, &toBuffer);
        pixman_image_set_transform(image, &fixed);
        // The picture is at the greatest scale of the outputs on it: a buffer is only ever
        // enlarged, or kept as it is, for which bilinear filtering is exact.
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // An output whose edge falls inside a pixel shares it with its neighbour: it is
        // laid over what is there, as are outputs that overlap.
        const bool overlaps = std::any_of(copies.begin(), copies.end(), [&copy](const PlacedCopy &other) {
            return &other != &copy && other.logical.intersects(copy.logical);
        });
        const pixman_op_t op = landed.onWholePixels && !overlaps ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
        pixman_image_composite32(op, image, nullptr, target, 0, 0, 0, 0, where.x(), where.y(), where.width(),
                                 where.height());
        pixman_image_unref(image);
    }
    pixman_image_unref(target);
    // pixman leaves the unused byte as it computes it; the picture's is opaque.
    for (int row = 0; row < picture.height(); ++row) {
        auto *line = reinterpret_cast<quint32 *>(picture.scanLine(row));
        for (int col = 0; col < picture.width(); ++col)
            line[col] |= 0xff000000u;
    }
    return picture;
}
