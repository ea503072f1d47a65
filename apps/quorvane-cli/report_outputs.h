#pragma once
// The report's outputs of quorvane-cli drill: --report FILE (the text),
// --html FILE (the self-contained HTML report), --stackup FILE.svg|FILE.png,
// --maps DIR, and --json (the report on standard output in place of the
// captions).

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "apps/quorvane-cli/options.h"
#include "export/report/report_files.h"
#include "export/run_record.h"

namespace quorvane::cli {

struct ReportRequest {
  std::optional<std::string> report;
  std::optional<std::string> html;
  std::optional<std::string> stackup;
  std::optional<std::string> maps;
  bool json = false;

  bool any() const { return report || html || stackup || maps || json; }
};

inline constexpr const char* kReportUsage =
    "                          [--report FILE] [--html FILE] [--stackup FILE.svg|FILE.png]\n"
    "                          [--maps DIR] [--json]\n";

void AddReportWords(OptionWords& words);
ReportRequest TakeReportOptions(const std::map<std::string, std::string>& given);

// Writes what was asked from the record of a run that wrote its files; each
// output that cannot be written is one line on err. False when any failed.
bool WriteRequestedReport(const ReportRequest& request, const exporting::RunRecord& record,
                          const exporting::PngWriter& png, std::ostream& out, std::ostream& err);

}  // namespace quorvane::cli
