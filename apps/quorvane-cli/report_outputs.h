#pragma once
// The report's outputs of quorvane-cli drill: --report FILE (the text),
// --html FILE (the self-contained HTML report), --pdf FILE (the whole
// report as one PDF), --stackup FILE.svg|FILE.png|FILE.pdf, --maps DIR in
// the --map-format, and --json (the report on standard output in place of the
// captions).

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/quorvane-cli/options.h"
#include "export/report/report_files.h"
#include "export/run_record.h"

namespace quorvane::cli {

struct ReportRequest {
  std::optional<std::string> report;
  std::optional<std::string> html;
  std::optional<std::string> pdf;
  std::optional<std::string> stackup;
  std::optional<std::string> maps;
  exporting::MapFormat mapFormat = exporting::MapFormat::kSvg;
  bool json = false;

  bool any() const { return report || html || pdf || stackup || maps || json; }
};

inline constexpr const char* kReportUsage =
    "                          [--report FILE] [--html FILE] [--pdf FILE]\n"
    "                          [--stackup FILE.svg|FILE.png|FILE.pdf]\n"
    "                          [--maps DIR] [--map-format svg|gerber|pdf|dxf] [--json]\n";

void AddReportWords(OptionWords& words);
// False, with the reason in problem, on a usage error.
bool TakeReportOptions(const std::map<std::string, std::string>& given, ReportRequest& request,
                       std::string& problem);

// False with a reason when --stackup names no .svg, .png or .pdf file
// (any case): the picture's form comes from its extension alone.
bool CheckStackupName(const ReportRequest& request, std::string& problem);

// Refuses, before any drill file is touched, an output that could not be
// written: a missing or closed folder, a folder where a file is asked, a file
// where --maps asks a folder, one of the run's own drill files (drillFiles),
// or two outputs onto one file. "" when every output can be written,
// otherwise the message, naming the option and the path.
std::string CheckReportOutputs(const ReportRequest& request,
                               const std::vector<std::string>& drillFiles);

// Writes what was asked from the record of a run that wrote its files; each
// output that cannot be written is one line on err. False when any failed.
bool WriteRequestedReport(const ReportRequest& request, const exporting::RunRecord& record,
                          const exporting::PngWriter& png, std::ostream& out, std::ostream& err);

}  // namespace quorvane::cli
