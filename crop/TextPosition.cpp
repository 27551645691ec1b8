// Where the stamped text goes on a crop, and how big its characters are.
#include "crop/TextPosition.h"

#include <cmath>
#include <cstdlib>

int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; doing it by hand keeps the result independent of that.
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return int(below) + 1;
    if (fraction < 0.5)
        return int(below);
    return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

int textX(TextStart start, int width)
{
    switch (start) {
    case TextStart::Left: return 5;
    case TextStart::Quarter: return roundHalfEven(width * 0.25);
    case TextStart::Half: return roundHalfEven(width * 0.5);
    case TextStart::ThreeQuarters: break;
    }
    return roundHalfEven(3 * width * 0.25);
}

int textY(TextPlace place, int height)
{
    switch (place) {
    case TextPlace::Top: return 5;
    case TextPlace::Middle: return roundHalfEven(height * 0.5);
    case TextPlace::Bottom: break;
    }
    return height - 30;
}

int pointsToPixels(int points, int pixelsPerInch)
{
    // Nearest pixel, halves away from zero as a multiply-then-divide with rounding does.
    const long long product = static_cast<long long>(points) * pixelsPerInch;
    const long long rounded = (2 * std::llabs(product) + 72) / 144;
    return int(product < 0 ? -rounded : rounded);
}
