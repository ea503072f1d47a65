#include "export/report/report_pdf_tables.h"

#include <algorithm>
#include <variant>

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
constexpr double kLeading = 4;  // between the lines of a paragraph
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

// The text in lines that fit width, broken between words; a word wider
// than a line of its own is cut.
std::vector<std::string> Wrap(const std::string& text, bool bold, double width, double size) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (line.empty() || Width(longer, bold, size) <= width) {
      line = longer;
    } else {
      lines.push_back(Cut(line, bold, width, size));
      line = word;
    }
    start = end + 1;
  }
  lines.push_back(Cut(line, bold, width, size));
  return lines;
}

// Columns as wide as their widest cell; when the table would be wider than
// the page, the widest columns give way first, down to a common width.
std::vector<double> ColumnWidths(const ReportRows& t) {
  std::vector<double> widths(t.head.size(), 0);
  for (std::size_t c = 0; c < t.head.size(); ++c) {
    widths[c] = Width(t.head[c].text, true) + 2 * kPad;
  }
  for (const ReportRow& row : t.rows) {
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

  // Lines of text at the margin, wrapped to the page's width.
  void Paragraph(const std::string& text, double size, bool bold, double gapAfter) {
    const std::vector<std::string> lines = Wrap(text, bold, kContentWidth, size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double advance = i == 0 ? size : size + kLeading;
      if (!Fits(advance + 4)) NewPage();
      y_ += advance;
      picture::Text t;
      t.x = kMargin;
      t.y = y_;
      t.size = size;
      t.bold = bold;
      t.text = lines[i];
      Page().Add(t);
    }
    y_ += gapAfter;
  }

  // The table's header row, then its rows; the header again at the top of
  // each page it runs onto.
  void Table(const ReportRows& t) {
    if (!Fits(2 * kRowHeight)) NewPage();
    const std::vector<double> widths = ColumnWidths(t);
    Row(t.head, widths, true, false);
    for (const ReportRow& row : t.rows) {
      if (!Fits(kRowHeight)) {
        NewPage();
        Row(t.head, widths, true, false);
      }
      Row(row.cells, widths, false, row.detail);
    }
  }

  void Row(const std::vector<ReportCell>& cells, const std::vector<double>& widths, bool header,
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
                                         const std::vector<ReportSection>& sections) {
  Pages pages(title);
  pages.Paragraph(title, kTitleSize, true, 14);
  for (const ReportSection& section : sections) {
    // A heading stays with what follows it: a table's header and first row.
    if (!pages.Fits(kHeadingSize + 10 + 3 * kRowHeight)) pages.NewPage();
    pages.Paragraph(section.heading, kHeadingSize, true, 8);
    for (const ReportBlock& block : section.blocks) {
      if (const auto* p = std::get_if<ReportParagraph>(&block)) {
        pages.Paragraph(p->text, kTextSize, p->verdict, 4);
      } else {
        pages.Table(std::get<ReportTable>(block).rows);
      }
      pages.Gap(6);
    }
    pages.Gap(14);
  }
  return pages.Take();
}

}  // namespace quorvane::exporting
