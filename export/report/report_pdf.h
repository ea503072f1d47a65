#pragma once
// The report as PDF: one drill map or the stack-up as a document of one
// page, and the whole report as one document for the board maker: the
// sections of the HTML report on A4 pages, then the stack-up and every drill
// map, each on a page of its own size, with a bookmark per part.

#include <cstddef>
#include <string>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

std::string StackupPdf(const DrillReport& report);
std::string DrillMapPdf(const DrillReport& report, const RunRecord& record, std::size_t index);
std::string ReportPdf(const DrillReport& report, const RunRecord& record);

}  // namespace quorvane::exporting
