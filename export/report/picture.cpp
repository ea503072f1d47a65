#include "export/report/picture.h"

namespace quorvane::exporting::picture {

Rgb ColourOf(Ink ink) {
  switch (ink) {
    case Ink::kNone:
    case Ink::kPaper:
      return {0xff, 0xff, 0xff};
    case Ink::kText:
      return {0x00, 0x00, 0x00};
    case Ink::kCopper:
      return {0xb8, 0x73, 0x33};
    case Ink::kBandA:
      return {0xe3, 0xec, 0xf7};
    case Ink::kBandB:
      return {0xf4, 0xf4, 0xf4};
    case Ink::kRule:
      return {0x55, 0x55, 0x55};
    case Ink::kLead:
      return {0xbb, 0xbb, 0xbb};
    case Ink::kPlot:
      return {0xfa, 0xfa, 0xfa};
    case Ink::kTool0:
      return {0x1f, 0x77, 0xb4};
    case Ink::kTool1:
      return {0xd6, 0x27, 0x28};
    case Ink::kTool2:
      return {0x2c, 0xa0, 0x2c};
    case Ink::kTool3:
      return {0x94, 0x67, 0xbd};
    case Ink::kTool4:
      return {0xff, 0x7f, 0x0e};
    case Ink::kTool5:
      return {0x17, 0xbe, 0xcf};
    case Ink::kTool6:
      return {0x8c, 0x56, 0x4b};
    case Ink::kTool7:
      return {0xe3, 0x77, 0xc2};
    case Ink::kMarker:
      return {0xe0, 0x00, 0x00};
  }
  return {0, 0, 0};
}

Ink ToolInk(std::size_t index) {
  return static_cast<Ink>(static_cast<std::size_t>(Ink::kTool0) + index % 8);
}

std::size_t CharCount(const std::string& text) {
  std::size_t chars = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  }
  return chars;
}

std::string FitText(const std::string& text, std::size_t maxChars) {
  if (maxChars < 4) return text;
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

}  // namespace quorvane::exporting::picture
