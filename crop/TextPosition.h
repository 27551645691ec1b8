// Where the stamped text goes on a crop, and how big its characters are.
#pragma once

enum class TextStart { Left, Quarter, Half, ThreeQuarters };
enum class TextPlace { Top, Middle, Bottom };

// Nearest integer, an exact half going to the even neighbour (2.5 -> 2, 7.5 -> 8).
[[nodiscard]] int roundHalfEven(double value);

// Left edge of the text on a crop width pixels wide.
[[nodiscard]] int textX(TextStart start, int width);
// Top edge of the text on a crop height pixels high; Bottom is negative below 30 pixels.
[[nodiscard]] int textY(TextPlace place, int height);

// Character height in pixels of a font of the given size in points, at pixelsPerInch.
[[nodiscard]] int pointsToPixels(int points, int pixelsPerInch);
