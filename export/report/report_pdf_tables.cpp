#include "export/report/report_pdf_tables.h"

#include <algorithm>

#include "export/report/pdf_document.h"

namespace quorvane::exporting {
namespace {

using picture::Anchor;
using picture::Ink;
using picture::Paint;

constexpr double kMargin = 57;  // 15 mm
constexpr double kTextSize = 12;
constexpr double kTitleSize = 18;
constexpr double kHeadingSize = 15;
constexpr double kRowHeight = 17;
constexpr double kPad = 5;
constexpr double kIndent = 14;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kBottom = kPageHeight - kMargin - 20;  // above the page number

double Width(const std::string& text, bool bold, double size = kTextSize) {
  return pdf::TextWidth(bold ? pdf::Face::kBold : pdf::Face::kRegular, text, size);
}

// The text cut with "..." to fit width, whole characters only.
std::string Cut(const std::string& text, bool bold, double width, double size = kTextSize) {
  if (Width(text, bold, size) <= width) return text;
  std::string kept = text;
  while (!kept.empty()) {
    while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80) {
      kept.pop_back();
    }
    if (!kept.empty()) kept.pop_back();  // the lead byte of the character
    if (Width(kept + "...", bold, size) <= width) return kept + "...";
  }
  return "...";
}

// Columns as wide as their widest cell; when the table would be wider than
// the page, the widest columns give way first, down to a common width.
std::vector<double> ColumnWidths(const PageTable& t) {
  std::vector<double> widths(t.head.size(), 0);
  for (std::size_t c = 0; c < t.head.size(); ++c) {
    widths[c] = Width(t.head[c].text, true) + 2 * kPad;
  }
  for (const PageRow& row : t.rows) {
    for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
      const double indent = row.detail && c == 0 ? kIndent : 0;
      widths[c] = std::max(widths[c], Width(row.cells[c].text, false) + 2 * kPad + indent);
    }
  }
  double total = 0;
  for (const double w : widths) total += w;
  if (total <= kContentWidth) return widths;
  std::vector<double> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  double cap = kContentWidth / static_cast<double>(widths.size());
  double narrow = 0;  // the columns under the cap keep their width
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double share = (kContentWidth - narrow) / static_cast<double>(sorted.size() - i);
    if (sorted[i] > share) {
      cap = share;
      break;
    }
    narrow += sorted[i];
  }
  for (double& w : widths) w = std::min(w, cap);
  return widths;
}

class Pages {
 public:
  explicit Pages(const std::string& title) : title_(title) { NewPage(); }

  // Room for height more, on this page or the next.
  bool Fits(double height) const { return y_ + height <= kBottom; }
  void NewPage() {
    picture::Picture page;
    page.width = kPageWidth;
    page.height = kPageHeight;
    page.title = title_;
    page.fontSize = kTextSize;
    pages_.push_back(std::move(page));
    y_ = kMargin;
    picture::Text number;
    number.x = kPageWidth / 2;
    number.y = kPageHeight - kMargin + 8;
    number.anchor = Anchor::kMiddle;
    number.size = 10;
    number.text = "Page " + std::to_string(pages_.size());
    Page().Add(number);
  }
  picture::Picture& Page() { return pages_.back(); }

  void TextLine(const std::string& text, double size, bool bold, double gapAfter) {
    if (!Fits(size + 4)) NewPage();
    y_ += size;
    picture::Text t;
    t.x = kMargin;
    t.y = y_;
    t.size = size;
    t.bold = bold;
    t.text = Cut(text, bold, kContentWidth, size);
    Page().Add(t);
    y_ += gapAfter;
  }

  void Row(const std::vector<PageCell>& cells, const std::vector<double>& widths, bool header,
           bool detail) {
    double x = kMargin;
    double total = 0;
    for (const double w : widths) total += w;
    const Ink shade = header ? Ink::kBandA : detail ? Ink::kPlot : Ink::kNone;
    Page().Add(picture::Rect{kMargin, y_, total, kRowHeight, Paint{shade, Ink::kLead, 0.75}});
    for (std::size_t c = 0; c < widths.size(); ++c) {
      if (c > 0) {
        Page().Add(picture::Line{x, y_, x, y_ + kRowHeight, Paint{Ink::kNone, Ink::kLead, 0.75}});
      }
      if (c < cells.size() && !cells[c].text.empty()) {
        const double indent = detail && c == 0 ? kIndent : 0;
        picture::Text t;
        t.bold = header;
        t.text = Cut(cells[c].text, header, widths[c] - 2 * kPad - indent);
        t.y = y_ + kRowHeight - 4.5;
        t.anchor = cells[c].number ? Anchor::kEnd : Anchor::kStart;
        t.x = cells[c].number ? x + widths[c] - kPad : x + kPad + indent;
        Page().Add(t);
      }
      x += widths[c];
    }
    y_ += kRowHeight;
  }

  void Gap(double height) { y_ += height; }

  std::vector<picture::Picture> Take() { return std::move(pages_); }

 private:
  std::string title_;
  std::vector<picture::Picture> pages_;
  double y_ = 0;
};

}  // namespace

std::vector<picture::Picture> TablePages(const std::string& title,
                                         const std::vector<PageTable>& tables) {
  Pages pages(title);
  pages.TextLine(title, kTitleSize, true, 14);
  for (const PageTable& t : tables) {
    // A heading stays with the header and the first row of its table.
    if (!pages.Fits(kHeadingSize + 10 + 3 * kRowHeight)) pages.NewPage();
    pages.TextLine(t.heading, kHeadingSize, true, 8);
    if (!t.head.empty()) {
      const std::vector<double> widths = ColumnWidths(t);
      pages.Row(t.head, widths, true, false);
      for (const PageRow& row : t.rows) {
        if (!pages.Fits(kRowHeight)) {
          pages.NewPage();
          pages.Row(t.head, widths, true, false);
        }
        pages.Row(row.cells, widths, false, row.detail);
      }
      pages.Gap(6);
    }
    if (!t.note.empty()) pages.TextLine(t.note, kTextSize, t.boldNote, 4);
    pages.Gap(14);
  }
  return pages.Take();
}

}  // namespace quorvane::exporting
