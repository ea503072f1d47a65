#include "export/job_file.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "export/report/drill_report.h"
#include "export/report/report_escape.h"
#include "export/report/report_files.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

// FNV-1a over the text from a given start: two starts give two unrelated
// 64-bit halves of the GUID.
std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

void AddFile(std::string& s, bool first, const std::string& path, const std::string& function) {
  s += first ? "\n" : ",\n";
  s += "    {\n";
  s += "      \"Path\": " + JsonString(path) + ",\n";
  s += "      \"FileFunction\": " + JsonString(function) + ",\n";
  s += "      \"FilePolarity\": \"Positive\"\n";
  s += "    }";
}

// The drawing of a drill file as the report names it, from the job file's
// folder; "/" between folders, as JSON readers on every system take them.
std::string DrawingPath(const std::string& drillName, const std::string& exportFolder,
                        const std::string& drawingsFolder) {
  ReportPair pair;
  pair.fileName = drillName;
  const fs::path drawing = platform::PathFromUtf8(drawingsFolder) /
                           platform::PathFromUtf8(MapFileName(pair, MapFormat::kGerber));
  std::error_code ec;
  const fs::path from = fs::weakly_canonical(platform::PathFromUtf8(exportFolder), ec);
  const fs::path to = fs::weakly_canonical(fs::absolute(drawing, ec), ec);
  fs::path relative = to.lexically_relative(from);
  if (relative.empty()) relative = to;
  std::string text = platform::Utf8FromPath(relative);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

}  // namespace

std::string JobFileName(const std::string& prefix) { return prefix + "drill.gbrjob"; }

std::string JobFileText(const JobFile& job) {
  // A design with n layers has n-1 pairs, whatever was written of them.
  const std::size_t pairCount = job.layerNames.empty() ? 0 : job.layerNames.size() - 1;
  std::string s = "{\n";
  s += "  \"Header\": {\n";
  s += "    \"GenerationSoftware\": {\n";
  s += "      \"Vendor\": \"Quorvane\",\n";
  s += "      \"Application\": \"quorvane\",\n";
  s += std::string("      \"Version\": ") + JsonString(kSoftwareVersion) + "\n";
  s += "    },\n";
  s += "    \"CreationDate\": " + JsonString(job.run.creationDate) + "\n";
  s += "  },\n";
  s += "  \"GeneralSpecs\": {\n";
  s += "    \"ProjectId\": {\n";
  s += "      \"Name\": " + JsonString(job.run.designName) + ",\n";
  s += "      \"GUID\": " + JsonString(job.projectGuid) + ",\n";
  s += "      \"Revision\": " + JsonString(job.revision) + "\n";
  s += "    },\n";
  s += "    \"LayerNumber\": " + std::to_string(job.layerNames.size()) + "\n";
  s += "  },\n";
  s += "  \"FilesAttributes\": [";
  for (std::size_t i = 0; i < job.fileNames.size(); ++i) {
    AddFile(s, i == 0, job.fileNames[i],
            PairFileFunction(i, pairCount > 0 ? pairCount : job.fileNames.size()));
  }
  for (std::size_t i = 0; i < job.drawingPaths.size(); ++i) {
    AddFile(s, i == 0 && job.fileNames.empty(), job.drawingPaths[i], "Drillmap");
  }
  s += job.fileNames.empty() && job.drawingPaths.empty() ? "]\n" : "\n  ]\n";
  s += "}\n";
  return s;
}

std::string ProjectGuid(const std::string& designFile) {
  const std::uint64_t high = Fnv1a(designFile, 0xcbf29ce484222325ULL);
  const std::uint64_t low = Fnv1a(designFile, high ^ 0x9e3779b97f4a7c15ULL);
  // Version 4 in the time_hi field, the RFC's variant (10) in clock_seq.
  const std::uint64_t a = (high & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
  const std::uint64_t b = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  return text;
}

std::string DesignRevision(const std::string& designFile) {
  if (designFile.empty()) return std::string();
  std::error_code ec;
  const fs::file_time_type changed = fs::last_write_time(platform::PathFromUtf8(designFile), ec);
  if (ec) return std::string();
  const auto utc = std::chrono::file_clock::to_sys(changed);
  return IsoUtc(std::chrono::time_point_cast<std::chrono::system_clock::duration>(utc));
}

JobFile RunJobFile(const RunAttributes& run, std::vector<std::string> layerNames,
                   const std::vector<std::string>& names, const std::string& exportFolder,
                   const std::string& drawingsFolder) {
  JobFile job;
  job.run = run;
  job.layerNames = std::move(layerNames);
  job.fileNames = FileNamesOf(names);
  if (!drawingsFolder.empty()) {
    for (const std::string& name : job.fileNames) {
      job.drawingPaths.push_back(DrawingPath(name, exportFolder, drawingsFolder));
    }
  }
  job.projectGuid = ProjectGuid(run.designFile);
  job.revision = DesignRevision(run.designFile);
  return job;
}

std::vector<std::string> FileNamesOf(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::string& path : paths) {
    names.push_back(platform::Utf8FromPath(platform::PathFromUtf8(path).filename()));
  }
  return names;
}

}  // namespace quorvane::exporting
