#include "export/report/svg_canvas.h"

#include <cmath>
#include <cstdio>

#include "export/report/report_escape.h"

namespace quorvane::exporting::svg {

std::string Px(double value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  // Trailing zeros only lengthen the pictures of large boards.
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string Open(double width, double height, const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "version=\"1.2\" baseProfile=\"tiny\" width=\"" +
         Px(width) + "\" height=\"" + Px(height) + "\" viewBox=\"0 0 " + Px(width) + " " +
         Px(height) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"" +
         Px(kFontSize) + "\">\n<title>" + XmlText(title) + "</title>\n" +
         "<rect x=\"0\" y=\"0\" width=\"" + Px(width) + "\" height=\"" + Px(height) +
         "\" fill=\"#ffffff\"/>\n";
}

std::string Close() { return "</svg>\n"; }

std::string Fit(const std::string& text, std::size_t maxChars) {
  if (maxChars < 4) return text;
  // Counted in characters, not bytes, so that a cut never splits one.
  std::size_t chars = 0;
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == maxChars - 3) cut = i;
    ++chars;
  }
  if (chars <= maxChars || cut == std::string::npos) return text;
  return text.substr(0, cut) + "...";
}

const char* Colour(std::size_t index) {
  static constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                                             "#ff7f0e", "#17becf", "#8c564b", "#e377c2"};
  return kColours[index % 8];
}

}  // namespace quorvane::exporting::svg
