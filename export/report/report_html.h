#pragma once
// The report as one self-contained HTML page to send to the board maker or
// keep with the job: the text report's tables as HTML tables, the stack-up
// and every drill map as inline SVG with captions and text alternatives, and
// print rules for A4 and Letter. No scripts, no external files, no web
// fonts; every text that came from the design is escaped. The page is also
// well-formed XML, so that an XML reader can check it.

#include <string>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

std::string ReportHtml(const DrillReport& report, const RunRecord& record);

}  // namespace quorvane::exporting
