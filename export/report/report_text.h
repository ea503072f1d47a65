#pragma once
// The report as text for people and scripts, and as JSON for CAM pipelines.
// docs/report.md describes both layouts.

#include <string>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

std::string ReportText(const DrillReport& report);
std::string ReportJson(const DrillReport& report);

}  // namespace quorvane::exporting
