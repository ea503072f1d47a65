#pragma once
// The report's tables laid out on A4 pages, as pictures that the PDF
// renderer draws like any other: a heading per table, a shaded header row
// repeated on each page a table runs onto, columns as wide as their widest
// text (measured in the PDF's own font) and cut with "..." only when a
// table would run out of the page.

#include <string>
#include <vector>

#include "export/report/picture.h"
#include "export/report/report_rows.h"

namespace quorvane::exporting {

using PageCell = ReportCell;
using PageRow = ReportRow;

struct PageTable {
  std::string heading;
  std::vector<PageCell> head;  // empty for a paragraph without a table
  std::vector<PageRow> rows;
  std::string note;  // a line of text after the table, or alone
  bool boldNote = false;
};

// A4 in picture pixels (96 to the inch).
inline constexpr double kPageWidth = 793.7;
inline constexpr double kPageHeight = 1122.5;

// The pages of a document titled title that hold the tables in order.
std::vector<picture::Picture> TablePages(const std::string& title,
                                         const std::vector<PageTable>& tables);

}  // namespace quorvane::exporting
