#pragma once
// A few SVG elements written as text, with the numbers and escapes every
// picture of the report needs.

#include <string>

namespace quorvane::exporting::svg {

// A coordinate in pixels with at most two decimals and "." always.
std::string Px(double value);

// Average advance of a character of the pictures' font size, to size the
// columns that hold names; the pictures use a fixed-pitch-like estimate so
// that they do not depend on the fonts of the machine that draws them.
inline constexpr double kCharWidth = 7.5;
inline constexpr double kFontSize = 12.0;

std::string Open(double width, double height, const std::string& title);
std::string Close();

// Cuts a name that would run out of its column, marking the cut with "...".
std::string Fit(const std::string& text, std::size_t maxChars);

// One of eight colours that stay apart on white and in print.
const char* Colour(std::size_t index);

}  // namespace quorvane::exporting::svg
