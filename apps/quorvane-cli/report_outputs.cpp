#include "apps/quorvane-cli/report_outputs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

#include "export/file_replace.h"
#include "export/output_clash.h"
#include "export/report/drill_report.h"
#include "export/report/report_text.h"
#include "host/failure.h"
#include "platform/file_access.h"

namespace quorvane::cli {
namespace fs = std::filesystem;
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The values of --map-format, in the order the usage names them.
struct MapFormatName {
  const char* name;
  exporting::MapFormat format;
};
constexpr MapFormatName kMapFormats[] = {
    {"svg", exporting::MapFormat::kSvg},
    {"gerber", exporting::MapFormat::kGerber},
    {"pdf", exporting::MapFormat::kPdf},
    {"dxf", exporting::MapFormat::kDxf},
};

std::string MapFormatNames() {
  std::string names;
  const std::size_t n = std::size(kMapFormats);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) names += i + 1 == n ? " or " : ", ";
    names += kMapFormats[i].name;
  }
  return names;
}

// "" when the file at path can be made or replaced.
std::string FileProblem(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(platform::PathFromUtf8(path), ec)) return Quoted(path) + " is a folder";
  try {
    exporting::CheckReplaceable(path);
  } catch (...) {
    return ErrorText(CurrentFailure()) + " (" + Quoted(path) + ")";
  }
  return std::string();
}

// The name of the drill file's map in the maps' folder, in the maps' format.
fs::path MapName(const std::string& drill, exporting::MapFormat format) {
  exporting::ReportPair pair;
  pair.fileName = platform::Utf8FromPath(platform::PathFromUtf8(drill).filename());
  return platform::PathFromUtf8(exporting::MapFileName(pair, format));
}

// The maps' folder is made when missing, so the nearest folder that exists
// must take new entries; an existing one must take each map file.
std::string MapsProblem(const std::string& folder, exporting::MapFormat format,
                        const std::vector<std::string>& drillFiles) {
  const fs::path path = platform::PathFromUtf8(folder);
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return Quoted(folder) + " is not a folder";
  if (!fs::exists(status)) {
    fs::path existing = fs::absolute(path, ec).parent_path();
    while (!existing.empty() && !fs::exists(existing, ec) && existing != existing.parent_path()) {
      existing = existing.parent_path();
    }
    if (!fs::is_directory(existing, ec)) return Quoted(folder) + " cannot be made";
    try {
      exporting::CheckReplaceable(platform::Utf8FromPath(existing / ".quorvane-maps"));
    } catch (...) {
      return ErrorText(CurrentFailure()) + " (" + Quoted(folder) + ")";
    }
    // The maps' names are longer than the drill files': one past the limit
    // is refused before the drill files are replaced, not after.
    for (const std::string& drill : drillFiles) {
      const std::string map = platform::Utf8FromPath(path / MapName(drill, format));
      try {
        exporting::CheckNameLength(map);
      } catch (...) {
        return ErrorText(CurrentFailure()) + " (" + Quoted(map) + ")";
      }
    }
    return std::string();
  }
  for (const std::string& drill : drillFiles) {
    const std::string map = platform::Utf8FromPath(path / MapName(drill, format));
    if (std::string problem = FileProblem(map); !problem.empty()) return problem;
  }
  return std::string();
}

}  // namespace

void AddReportWords(OptionWords& words) {
  words.valued.insert({"--report", "--html", "--pdf", "--stackup", "--maps", "--map-format"});
  words.flags.insert("--json");
}

bool TakeReportOptions(const std::map<std::string, std::string>& given, ReportRequest& request,
                       std::string& problem) {
  request = {};
  TakeValue(given, "--report", request.report);
  TakeValue(given, "--html", request.html);
  TakeValue(given, "--pdf", request.pdf);
  TakeValue(given, "--stackup", request.stackup);
  TakeValue(given, "--maps", request.maps);
  request.json = given.count("--json") > 0;
  if (const auto it = given.find("--map-format"); it != given.end()) {
    const auto known = std::find_if(std::begin(kMapFormats), std::end(kMapFormats),
                                    [&](const MapFormatName& f) { return it->second == f.name; });
    if (known == std::end(kMapFormats)) {
      problem = "--map-format takes " + MapFormatNames() + ", not '" + it->second + "'";
      return false;
    }
    request.mapFormat = known->format;
    if (!request.maps) {
      problem = "--map-format needs --maps DIR";
      return false;
    }
  }
  return true;
}

bool CheckStackupName(const ReportRequest& request, std::string& problem) {
  if (!request.stackup) return true;
  const std::string extension =
      Lower(platform::Utf8FromPath(platform::PathFromUtf8(*request.stackup).extension()));
  if (extension == ".svg" || extension == ".png" || extension == ".pdf") return true;
  problem = "--stackup takes a .svg, .png or .pdf file, not " + Quoted(*request.stackup);
  return false;
}

std::string CheckReportOutputs(const ReportRequest& request, const RunFilesKnown& run) {
  const std::string lead = "quorvane-cli drill: ";
  // The run's own files first, so that a clash names the option that would
  // have overwritten them.
  std::vector<exporting::RunOutput> outputs;
  if (!run.drillFiles.empty()) {
    for (const std::string& drill : run.drillFiles) {
      outputs.push_back(exporting::OneFile(exporting::kDrillFilesWhat, drill));
    }
  } else if (!run.exportFolder.empty()) {
    outputs.push_back(exporting::DrillFileFamily(run.exportFolder, run.prefix));
  }
  if (!run.jobFile.empty())
    outputs.push_back(exporting::OneFile(exporting::kJobFileWhat, run.jobFile));
  if (request.maps) {
    // What follows the layer numbers in a map's name: "-map.svg" and so on.
    exporting::ReportPair sample;
    sample.fileName = "x.drl";
    const std::string suffix = exporting::MapFileName(sample, request.mapFormat).substr(1);
    if (run.drillFiles.empty()) {
      outputs.push_back(exporting::MapFamily(*request.maps, run.prefix, suffix));
    }
    for (const std::string& drill : run.drillFiles) {
      exporting::ReportPair pair;
      pair.fileName = platform::Utf8FromPath(platform::PathFromUtf8(drill).filename());
      outputs.push_back(exporting::OneFile(
          exporting::kMapsWhat,
          platform::Utf8FromPath(platform::PathFromUtf8(*request.maps) /
                                 exporting::MapFileName(pair, request.mapFormat))));
    }
  }
  std::vector<std::pair<const char*, const std::string*>> files;
  if (request.report) files.push_back({"--report", &*request.report});
  if (request.html) files.push_back({"--html", &*request.html});
  if (request.pdf) files.push_back({"--pdf", &*request.pdf});
  if (request.stackup) files.push_back({"--stackup", &*request.stackup});
  for (const auto& [option, path] : files) outputs.push_back(exporting::OneFile(option, *path));
  if (!run.standardOutput.empty()) {
    outputs.push_back(exporting::OneFile("standard output", run.standardOutput));
  }
  if (const std::optional<std::string> clash = exporting::OutputClash(outputs)) {
    return lead + *clash;
  }
  for (const auto& [option, path] : files) {
    if (std::string problem = FileProblem(*path); !problem.empty()) {
      return lead + option + ": " + problem;
    }
  }
  if (request.maps) {
    if (std::string problem = MapsProblem(*request.maps, request.mapFormat, run.drillFiles);
        !problem.empty()) {
      return lead + "--maps: " + problem;
    }
  }
  return std::string();
}

bool WriteRequestedReport(const ReportRequest& request, const exporting::RunRecord& record,
                          const exporting::PngWriter& png, std::ostream& out, std::ostream& err) {
  const exporting::DrillReport report = exporting::BuildDrillReport(record);
  bool ok = true;
  // Each output on its own: a picture that cannot be written does not cost
  // the text report.
  auto attempt = [&](const char* what, const std::string& path,
                     const std::function<void()>& write) {
    try {
      write();
    } catch (...) {
      err << "quorvane-cli drill: " << what << ": " << ErrorText(CurrentFailure()) << " ("
          << Quoted(path) << ")\n";
      ok = false;
    }
  };
  if (request.report) {
    attempt("--report", *request.report,
            [&] { exporting::WriteReportText(report, *request.report); });
  }
  if (request.html) {
    attempt("--html", *request.html,
            [&] { exporting::WriteReportHtml(report, record, *request.html); });
  }
  if (request.pdf) {
    attempt("--pdf", *request.pdf,
            [&] { exporting::WriteReportPdf(report, record, *request.pdf); });
  }
  if (request.stackup) {
    attempt("--stackup", *request.stackup,
            [&] { exporting::WriteStackup(report, *request.stackup, png); });
  }
  if (request.maps) {
    attempt("--maps", *request.maps,
            [&] { exporting::WriteDrillMaps(report, record, *request.maps, request.mapFormat); });
  }
  if (request.json) out << exporting::ReportJson(report) << std::flush;
  return ok;
}

}  // namespace quorvane::cli
