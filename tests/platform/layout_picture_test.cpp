// Pictures of a Wayland desktop's logical layout composed from its outputs' copies: the
// scale grim takes, buffers kept as they are at their own scale, turned and flipped
// outputs set upright, outputs of lower scale enlarged, what no output covers black.
#include "platform/wayland/LayoutPicture.h"
#include "core/PixelsImage.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// A buffer whose every pixel differs from its neighbours: its colour says where it is.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) * 16 + (y >> 8)));
    return image;
}

QImage flat(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The picture composed, as a QImage to compare with Qt's own.
QImage composedImage(const std::vector<PlacedCopy> &copies, const QRect &area, double scale)
{
    return imageOf(composeLayout(copies, area, scale));
}

TEST(LayoutPicture, ScaleIsTheGreatestOfTheOutputsTheAreaTouches)
{
    const std::vector<QRect> rects{{0, 0, 1280, 800}, {1280, 0, 640, 400}, {1920, 0, 800, 600}};
    const std::vector<double> scales{1.0, 2.0, 1.5};
    EXPECT_EQ(layoutPictureScale(rects, scales, {0, 0, 2720, 800}), 2.0);
    EXPECT_EQ(layoutPictureScale(rects, scales, {10, 10, 100, 100}), 1.0);
    EXPECT_EQ(layoutPictureScale(rects, scales, {1900, 0, 100, 100}), 2.0);
    EXPECT_EQ(layoutPictureScale(rects, scales, {2000, 0, 100, 100}), 1.5);
    EXPECT_EQ(layoutPictureScale(rects, scales, {0, 900, 100, 100}), 1.0);
    // Cut down to whole pixels, as grim sizes it.
    EXPECT_EQ(layoutPictureSize({0, 0, 853, 533}, 1280.0 / 853), QSize(1280, 799));
}

TEST(LayoutPicture, AnOutputAtItsOwnScaleIsItsBufferAsItIs)
{
    const QImage buffer = numbered(1280, 800);
    const std::vector<PlacedCopy> copies{{{100, 50, 640, 400}, 0, false, pixelsOf(buffer)}};
    // Whole: the very buffer, not a copy of it.
    const QImage whole = composedImage(copies, {100, 50, 640, 400}, 2.0);
    EXPECT_EQ(whole.constBits(), buffer.constBits());
    // A rectangle of it on whole pixels: those pixels.
    EXPECT_EQ(composedImage(copies, {110, 60, 30, 20}, 2.0), buffer.copy(20, 20, 60, 40));
}

TEST(LayoutPicture, OutputsSideBySideAtOneScaleMeetExactly)
{
    const QImage left = numbered(300, 200);
    const QImage right = flat(300, 200, qRgb(10, 200, 30));
    const std::vector<PlacedCopy> copies{{{0, 0, 300, 200}, 0, false, pixelsOf(left)}, {{300, 0, 300, 200}, 0, false, pixelsOf(right)}};
    const QImage picture = composedImage(copies, {0, 0, 600, 250}, 1.0);
    ASSERT_EQ(picture.size(), QSize(600, 250));
    EXPECT_EQ(picture.copy(0, 0, 300, 200), left);
    EXPECT_EQ(picture.copy(300, 0, 300, 200), right);
    // Below both, nothing: black.
    EXPECT_EQ(picture.copy(0, 200, 600, 50), flat(600, 50, qRgb(0, 0, 0)));
}

TEST(LayoutPicture, TurnedAndFlippedOutputsAreSetUpright)
{
    const QImage buffer = numbered(40, 30);
    // A quarter turn (wl_output.transform 90): the buffer is the output turned back.
    const QImage turned = composedImage({{{0, 0, 30, 40}, 1, false, pixelsOf(buffer)}}, {0, 0, 30, 40}, 1.0);
    ASSERT_EQ(turned.size(), QSize(30, 40));
    EXPECT_EQ(turned, buffer.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_RGB32));
    // Rows bottom to top.
    const QImage inverted = composedImage({{{0, 0, 40, 30}, 0, true, pixelsOf(buffer)}}, {0, 0, 40, 30}, 1.0);
    EXPECT_EQ(inverted, buffer.mirrored(false, true));
}

TEST(LayoutPicture, AnOutputOfLowerScaleIsEnlargedSmoothly)
{
    // A flat output keeps its colour when enlarged, but for the edge it shares with black.
    const QImage low = flat(100, 100, qRgb(200, 100, 50));
    const QImage sharp = flat(200, 200, qRgb(0, 0, 255));
    const QImage picture = composedImage({{{0, 0, 100, 100}, 0, false, pixelsOf(low)}, {{100, 0, 100, 100}, 0, false, pixelsOf(sharp)}},
                                         {0, 0, 200, 100}, 2.0);
    ASSERT_EQ(picture.size(), QSize(400, 200));
    EXPECT_EQ(picture.pixel(100, 100), qRgb(200, 100, 50));
    EXPECT_EQ(picture.pixel(300, 100), qRgb(0, 0, 255));
    // A numbered one gains pixels between its own, not a plain doubling of each.
    const QImage source = numbered(100, 100);
    const QImage detailed = composedImage({{{0, 0, 100, 100}, 0, false, pixelsOf(source)}}, {0, 0, 100, 100}, 2.0);
    EXPECT_NE(detailed, source.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    EXPECT_EQ(qRed(detailed.pixel(51, 50)), 25);
    EXPECT_EQ(qRed(detailed.pixel(53, 50)), 26);
}
