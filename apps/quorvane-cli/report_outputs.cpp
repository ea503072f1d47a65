#include "apps/quorvane-cli/report_outputs.h"

#include <functional>

#include "export/report/drill_report.h"
#include "export/report/report_text.h"
#include "host/failure.h"

namespace quorvane::cli {

void AddReportWords(OptionWords& words) {
  words.valued.insert({"--report", "--html", "--stackup", "--maps"});
  words.flags.insert("--json");
}

ReportRequest TakeReportOptions(const std::map<std::string, std::string>& given) {
  ReportRequest request;
  auto take = [&given](const char* name, std::optional<std::string>& target) {
    if (const auto it = given.find(name); it != given.end()) target = it->second;
  };
  take("--report", request.report);
  take("--html", request.html);
  take("--stackup", request.stackup);
  take("--maps", request.maps);
  request.json = given.count("--json") > 0;
  return request;
}

bool WriteRequestedReport(const ReportRequest& request, const exporting::RunRecord& record,
                          const exporting::PngWriter& png, std::ostream& out, std::ostream& err) {
  const exporting::DrillReport report = exporting::BuildDrillReport(record);
  bool ok = true;
  // Each output on its own: a picture that cannot be written does not cost
  // the text report.
  auto attempt = [&](const char* what, const std::function<void()>& write) {
    try {
      write();
    } catch (...) {
      err << "quorvane-cli drill: " << what << ": " << ErrorText(CurrentFailure()) << '\n';
      ok = false;
    }
  };
  if (request.report) {
    attempt("--report", [&] { exporting::WriteReportText(report, *request.report); });
  }
  if (request.html) {
    attempt("--html", [&] { exporting::WriteReportHtml(report, record, *request.html); });
  }
  if (request.stackup) {
    attempt("--stackup", [&] { exporting::WriteStackup(report, *request.stackup, png); });
  }
  if (request.maps) {
    attempt("--maps", [&] { exporting::WriteDrillMaps(report, record, *request.maps); });
  }
  if (request.json) out << exporting::ReportJson(report) << std::flush;
  return ok;
}

}  // namespace quorvane::cli
