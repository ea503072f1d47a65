#pragma once
// The report's sections laid out on A4 pages, as pictures that the PDF
// renderer draws like any other: a heading per section, its sentences
// wrapped at the margin, a shaded header row repeated on each page a table
// runs onto, columns as wide as their widest text (measured in the PDF's
// own font) and cut with "..." only when a table would run out of the page.

#include <string>
#include <vector>

#include "export/report/picture.h"
#include "export/report/report_rows.h"

namespace quorvane::exporting {

// A4 in picture pixels (96 to the inch).
inline constexpr double kPageWidth = 793.7;
inline constexpr double kPageHeight = 1122.5;

// The pages of a document titled title that hold the sections in order.
std::vector<picture::Picture> TablePages(const std::string& title,
                                         const std::vector<ReportSection>& sections);

}  // namespace quorvane::exporting
