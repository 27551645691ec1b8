// The command line's selection band without a window: drawing, moving with Space, the
// handles, the keys, the window under a point, and where the label and magnifier go,
// and the magnifier's grid at every scale.
#include "crop/SelectionBand.h"
#include "crop/MagnifierGrid.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

const QSize kScreen(1000, 800);

SelectionBand drawn(QPoint from, QPoint to)
{
    SelectionBand band(kScreen);
    band.startDrawing(from);
    band.dragTo((from + to) / 2);
    band.dragTo(to);
    return band;
}

} // namespace

TEST(SelectionBand, ReachesThePointerInAnyDirectionWithoutItsRowAndColumn)
{
    EXPECT_EQ(drawn({10, 20}, {110, 70}).rect(), QRect(10, 20, 100, 50));
    EXPECT_EQ(drawn({110, 70}, {10, 20}).rect(), QRect(10, 20, 100, 50));
    EXPECT_EQ(drawn({110, 20}, {10, 70}).rect(), QRect(10, 20, 100, 50));
    // Past the copy's edge, the band ends at the edge.
    EXPECT_EQ(drawn({900, 700}, {1200, 900}).rect(), QRect(900, 700, 100, 100));
}

TEST(SelectionBand, TellsAClickFromADrag)
{
    SelectionBand band(kScreen);
    band.startDrawing({50, 50});
    band.dragTo({51, 51});
    EXPECT_FALSE(band.dragged());
    band.dragTo({50, 50});
    EXPECT_FALSE(band.dragged());
    band.dragTo({60, 50});
    EXPECT_TRUE(band.dragged());
}

TEST(SelectionBand, MovesWithThePointerWhileSpaceIsHeld)
{
    SelectionBand band = drawn({100, 100}, {200, 150});
    band.setMoving(true);
    band.dragTo({230, 190});
    EXPECT_EQ(band.rect(), QRect(130, 140, 100, 50));
    band.setMoving(false);
    band.dragTo({250, 200});
    EXPECT_EQ(band.rect(), QRect(130, 140, 120, 60));
    // Moved against an edge, it stops there and keeps its size.
    band.setMoving(true);
    band.dragTo({2000, 2000});
    EXPECT_EQ(band.rect(), QRect(880, 740, 120, 60));
}

struct GripCase {
    const char *name;
    QPoint at;
    BandGrip grip;
    QPoint by;
    QRect result;
};

void PrintTo(const GripCase &c, std::ostream *os) { *os << c.name; }

class BandGrips : public testing::TestWithParam<GripCase> {};

TEST_P(BandGrips, MoveTheirEdges)
{
    // The band 100,100 to 300,200 (exclusive); handles reach 8 pixels.
    const GripCase &c = GetParam();
    SelectionBand band = drawn({100, 100}, {300, 200});
    ASSERT_EQ(band.gripAt(c.at, 8), c.grip);
    band.grip(c.grip, c.at);
    band.dragTo(c.at + c.by);
    EXPECT_EQ(band.rect(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, BandGrips, testing::Values(
    GripCase{"inside", {200, 150}, BandGrip::Inside, {-30, 20}, QRect(70, 120, 200, 100)},
    GripCase{"insideAgainstTheEdge", {200, 150}, BandGrip::Inside, {-500, -500}, QRect(0, 0, 200, 100)},
    GripCase{"topLeft", {102, 97}, BandGrip::TopLeft, {-10, -20}, QRect(90, 80, 210, 120)},
    GripCase{"top", {200, 104}, BandGrip::Top, {7, 30}, QRect(100, 130, 200, 70)},
    GripCase{"topRight", {295, 100}, BandGrip::TopRight, {5, 5}, QRect(100, 105, 205, 95)},
    GripCase{"right", {300, 150}, BandGrip::Right, {40, 3}, QRect(100, 100, 240, 100)},
    GripCase{"bottomRight", {300, 200}, BandGrip::BottomRight, {10, 20}, QRect(100, 100, 210, 120)},
    GripCase{"bottom", {180, 205}, BandGrip::Bottom, {0, -60}, QRect(100, 100, 200, 40)},
    GripCase{"bottomLeft", {100, 200}, BandGrip::BottomLeft, {50, 50}, QRect(150, 100, 150, 150)},
    GripCase{"left", {93, 150}, BandGrip::Left, {-93, 0}, QRect(7, 100, 293, 100)},
    // Dragged over the opposite edge, the band turns over.
    GripCase{"leftOverTheRight", {100, 150}, BandGrip::Left, {250, 0}, QRect(300, 100, 50, 100)}),
    CaseName());

TEST(SelectionBand, HasNoGripAwayFromIt)
{
    const SelectionBand band = drawn({100, 100}, {300, 200});
    for (const QPoint at : {QPoint(91, 150), QPoint(200, 209), QPoint(500, 500), QPoint(0, 0)})
        EXPECT_EQ(band.gripAt(at, 8), BandGrip::Outside) << at.x() << "," << at.y();
    EXPECT_EQ(SelectionBand(kScreen).gripAt({0, 0}, 8), BandGrip::Outside);
}

TEST(SelectionBand, KeysMoveItAndItsRightAndBottomEdges)
{
    SelectionBand band = drawn({100, 100}, {300, 200});
    band.nudge({3, 0});
    band.nudge({0, 10});
    EXPECT_EQ(band.rect(), QRect(103, 110, 200, 100));
    band.growBy(10, 0);
    band.growBy(0, -1);
    EXPECT_EQ(band.rect(), QRect(103, 110, 210, 99));
    // Never past the copy's edge, never smaller than a pixel.
    band.nudge({5000, 0});
    EXPECT_EQ(band.rect(), QRect(790, 110, 210, 99));
    band.growBy(10, 0);
    EXPECT_EQ(band.rect().width(), 210);
    band.growBy(-1000, -1000);
    EXPECT_EQ(band.rect(), QRect(790, 110, 1, 1));
}

TEST(SelectionBand, TakesAWindowAsItsBand)
{
    SelectionBand band(kScreen);
    band.setRect(QRect(950, 10, 200, 50));
    EXPECT_EQ(band.rect(), QRect(950, 10, 50, 50));
}

TEST(WindowAt, IsTheTopMostHoldingThePoint)
{
    const std::vector<QRect> windows{QRect(50, 50, 100, 100), QRect(0, 0, 400, 300), QRect(-100, -100, 2000, 2000)};
    const QRect screen(0, 0, 1000, 800);
    EXPECT_EQ(windowAt(windows, {60, 60}, screen), QRect(50, 50, 100, 100));
    EXPECT_EQ(windowAt(windows, {150, 60}, screen), QRect(0, 0, 400, 300));
    // Cut to the copy.
    EXPECT_EQ(windowAt(windows, {500, 500}, screen), screen);
    EXPECT_EQ(windowAt({QRect(10, 10, 5, 5)}, {500, 500}, screen), std::nullopt);
}

TEST(BandText, SaysSizeAndPlace)
{
    EXPECT_EQ(bandText(QRect(100, 200, 640, 480)), QStringLiteral("640 \u00d7 480 at 100, 200"));
    EXPECT_EQ(colourName(0xff1a2b3c), QStringLiteral("#1a2b3c"));
    EXPECT_EQ(colourName(0x00000a), QStringLiteral("#00000a"));
}

TEST(LabelPlace, StaysOnTheScreenAndOffTheMagnifier)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize label(150, 20);
    // Above the band where there is room, else inside its top.
    EXPECT_EQ(labelPlace(QRect(100, 100, 300, 200), label, screen), QRect(100, 80, 150, 20));
    EXPECT_EQ(labelPlace(QRect(100, 5, 300, 200), label, screen), QRect(100, 5, 150, 20));
    // Pushed in from the right edge.
    EXPECT_EQ(labelPlace(QRect(950, 100, 50, 50), label, screen), QRect(850, 80, 150, 20));
    // Beside the magnifier it would cover: to its left, or where there is no room, right.
    EXPECT_EQ(labelPlace(QRect(300, 300, 50, 50), label, screen, QRect(250, 250, 100, 100)), QRect(100, 280, 150, 20));
    EXPECT_EQ(labelPlace(QRect(10, 300, 50, 50), label, screen, QRect(0, 250, 100, 100)), QRect(100, 280, 150, 20));
}

TEST(MagnifierPlace, NeverCoversThePointer)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(150, 180);
    for (const QPoint at : {QPoint(0, 0), QPoint(500, 400), QPoint(999, 799), QPoint(999, 0), QPoint(0, 799),
                            QPoint(900, 300), QPoint(300, 700)}) {
        const QRect place = magnifierPlace(at, size, 20, screen);
        EXPECT_FALSE(place.contains(at)) << at.x() << "," << at.y();
        EXPECT_TRUE(screen.contains(place)) << at.x() << "," << at.y();
        EXPECT_EQ(place.size(), size);
    }
    EXPECT_EQ(magnifierPlace({500, 400}, size, 20, screen).topLeft(), QPoint(521, 421));
    EXPECT_EQ(magnifierPlace({990, 790}, size, 20, screen).topLeft(), QPoint(820, 590));
}

// At every scale, fractional ones too, each magnified pixel is a square of one whole
// number of device pixels, about 8 to the eye: the grid's lines stand at every cell-th
// row and column, and between them each cell holds its pixel of the copy alone (black
// off the copy).
TEST(SelectionBand, TheMagnifiersGridIsEvenAtEveryScale)
{
    constexpr int kSide = 19;
    QImage frozen(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < frozen.height(); ++y)
        for (int x = 0; x < frozen.width(); ++x)
            frozen.setPixel(x, y, qRgb(x * 6, y * 8, 0x40));
    const QRgb line = kMagnifierGrid;
    for (const qreal unit : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        const int cell = magnifierCell(unit);
        EXPECT_LE(std::abs(cell - 8 * unit), 0.5) << unit;
        const int grid = kSide * cell + 1;
        // Near the copy's corner: part of the square lies off it.
        for (const QPoint at : {QPoint(20, 15), QPoint(3, 2)}) {
            QImage image(grid + 4, grid + 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            setMagnifiedGrid(image, QPoint(2, 2), frozen, at, kSide, cell);
            int wrong = 0;
            for (int y = 0; y < grid; ++y)
                for (int x = 0; x < grid; ++x) {
                    const QPoint source = at - QPoint(kSide / 2, kSide / 2) + QPoint(x / cell, y / cell);
                    const QRgb expected = x % cell == 0 || y % cell == 0 ? line
                                          : frozen.rect().contains(source) ? frozen.pixel(source)
                                                                           : qRgb(0, 0, 0);
                    wrong += image.pixel(x + 2, y + 2) != expected;
                }
            EXPECT_EQ(wrong, 0) << "unit " << unit << " at " << at.x() << ", " << at.y();
            // Nothing set outside the grid.
            for (int i = 0; i < image.width(); ++i)
                EXPECT_TRUE(image.pixel(i, 1) == qRgb(255, 255, 255) && image.pixel(1, i) == qRgb(255, 255, 255)
                            && image.pixel(i, grid + 2) == qRgb(255, 255, 255)
                            && image.pixel(grid + 2, i) == qRgb(255, 255, 255))
                    << "unit " << unit << " row/column " << i;
        }
    }
}
