#pragma once
// The report's tables as rows of text, built once from the report for the
// HTML page and the PDF alike; each lays them out in its own way. The run's
// items and the checks are not here: the two forms word those apart.

#include <string>
#include <vector>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

struct ReportCell {
  std::string text;
  bool number = false;  // right-aligned
};

struct ReportRow {
  std::vector<ReportCell> cells;
  bool detail = false;  // a row under the one before it (a file's tools); may have fewer cells
};

struct ReportRows {
  std::vector<ReportCell> head;
  std::vector<ReportRow> rows;
};

ReportRows LayerRows(const DrillReport& r);
// Each pair's file, its tools under it. sizeUnit follows the tools' size
// text; checkOnlyState is what a pair says that a dry run did not write.
ReportRows FileRows(const DrillReport& r, const std::string& sizeUnit,
                    const std::string& checkOnlyState);
ReportRows SpanRows(const DrillReport& r);
// No rows when every crossing is in a file.
ReportRows OmissionRows(const DrillReport& r);
ReportRows TotalRows(const DrillReport& r);
// The line under the totals: whether the files hold every crossing.
std::string TotalsCheck(const ReportTotals& t);
ReportRows StaleRows(const DrillReport& r);
// The changes against the earlier set of the prefix, file by file.
ReportRows ChangeRows(const SetChanges& ch);

}  // namespace quorvane::exporting
