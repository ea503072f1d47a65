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

// The run's own files as far as they are known: by their form before the
// editor is asked anything (the folder and prefix of the inputs), by name
// once the reading has made them.
struct RunFilesKnown {
  std::string exportFolder;  // "" while the folder is not settled
  std::string prefix;
  std::vector<std::string> drillFiles;  // by name once known
  std::string jobFile;                  // "" for a run without one
  std::string standardOutput;           // the file standard output writes, "" for none
};

// Refuses, before any drill file is touched, an output that could not be
// written: a missing or closed folder, a folder or a device where a file is
// asked, a file where --maps asks a folder, or two outputs of the run onto
// one file (the drill files, the job file, the maps, the report's files and
// standard output, through links and other spellings). "" when every output
// can be written, otherwise the message, naming the option and the path.
std::string CheckReportOutputs(const ReportRequest& request, const RunFilesKnown& run);

// Writes what was asked from the record of a run that wrote its files; each
// output that cannot be written is one line on err. False when any failed.
bool WriteRequestedReport(const ReportRequest& request, const exporting::RunRecord& record,
                          const exporting::PngWriter& png, std::ostream& out, std::ostream& err);

}  // namespace quorvane::cli
