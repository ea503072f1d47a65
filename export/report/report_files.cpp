#include "export/report/report_files.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "export/file_attributes.h"
#include "export/file_replace.h"
#include "export/report/drill_map_dxf.h"
#include "export/report/drill_map_gerber.h"
#include "export/report/picture_svg.h"
#include "export/report/report_html.h"
#include "export/report/report_pdf.h"
#include "export/report/report_svg.h"
#include "export/report/report_text.h"
#include "host/failure.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace {

bool EndsWith(const std::string& path, const std::string& ending) {
  if (path.size() < ending.size()) return false;
  std::string tail = path.substr(path.size() - ending.size());
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ending;
}

bool EndsWithPng(const std::string& path) { return EndsWith(path, ".png"); }

std::string Joined(const std::string& folder, const std::string& name) {
  return platform::Utf8FromPath(platform::PathFromUtf8(folder) / platform::PathFromUtf8(name));
}

// The map of pair k in the asked format; a Gerber drawing is dated like
// the drill files of its run.
std::string MapText(const DrillReport& report, const RunRecord& record, std::size_t k,
                    MapFormat format) {
  if (format == MapFormat::kSvg) return DrillMapSvg(report, record, k);
  if (format == MapFormat::kPdf) return DrillMapPdf(report, record, k);
  if (format == MapFormat::kDxf) return DrillMapDxf(report, record, k);
  const auto started = record.startedAt;
  return DrillMapGerber(report, record, k, IsoWithOffset(started, LocalOffsetMinutes(started)));
}

}  // namespace

std::string MapFileName(const ReportPair& pair, MapFormat format) {
  std::string base = pair.fileName.empty() ? pair.stem : pair.fileName;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".drl") == 0) {
    base.resize(base.size() - 4);
  }
  switch (format) {
    case MapFormat::kGerber:
      return base + "-map.gbr";
    case MapFormat::kPdf:
      return base + "-map.pdf";
    case MapFormat::kDxf:
      return base + "-map.dxf";
    case MapFormat::kSvg:
      break;
  }
  return base + "-map.svg";
}

void WriteReportText(const DrillReport& report, const std::string& path) {
  ReplaceFileContents(path, ReportText(report));
}

void WriteStackup(const DrillReport& report, const std::string& path, const PngWriter& png) {
  if (IsPdfPath(path)) {
    ReplaceFileContents(path, StackupPdf(report));
    return;
  }
  const picture::Picture stackup = StackupPicture(report);
  if (!EndsWithPng(path)) {
    ReplaceFileContents(path, picture::SvgText(stackup));
    return;
  }
  std::string problem = "PNG pictures are not made on this platform; write .svg";
  std::string bytes;
  if (!png || !png(stackup, bytes, problem)) {
    throw Failure(err::kInvalidCall, "Could not write '" + path + "': " + problem);
  }
  ReplaceFileContents(path, bytes);
}

std::vector<std::string> WriteDrillMaps(const DrillReport& report, const RunRecord& record,
                                        const std::string& folder, MapFormat format) {
  std::error_code ec;
  std::filesystem::create_directories(platform::PathFromUtf8(folder), ec);
  std::vector<std::string> paths;
  for (std::size_t k = 0; k < report.pairs.size() && k < record.pairs.size(); ++k) {
    const std::string path = Joined(folder, MapFileName(report.pairs[k], format));
    ReplaceFileContents(path, MapText(report, record, k, format));
    paths.push_back(path);
  }
  return paths;
}

std::vector<std::string> SaveReportBeside(const DrillReport& report, const RunRecord& record,
                                          const std::string& textPath, MapFormat format) {
  const std::filesystem::path text = platform::PathFromUtf8(textPath);
  const std::string base = platform::Utf8FromPath(text.parent_path() / text.stem());
  std::vector<std::string> paths;
  WriteReportText(report, textPath);
  paths.push_back(textPath);
  const std::string stackup = base + "-stackup.svg";
  ReplaceFileContents(stackup, StackupSvg(report));
  paths.push_back(stackup);
  for (std::size_t k = 0; k < report.pairs.size() && k < record.pairs.size(); ++k) {
    const std::string map = base + "-" + MapFileName(report.pairs[k], format);
    ReplaceFileContents(map, MapText(report, record, k, format));
    paths.push_back(map);
  }
  return paths;
}

void WriteReportHtml(const DrillReport& report, const RunRecord& record, const std::string& path) {
  ReplaceFileContents(path, ReportHtml(report, record));
}

void WriteReportPdf(const DrillReport& report, const RunRecord& record, const std::string& path) {
  ReplaceFileContents(path, ReportPdf(report, record));
}

bool IsHtmlPath(const std::string& path) {
  return EndsWith(path, ".html") || EndsWith(path, ".htm");
}

bool IsPdfPath(const std::string& path) { return EndsWith(path, ".pdf"); }

std::vector<std::string> SaveReportAs(const DrillReport& report, const RunRecord& record,
                                      const std::string& path, MapFormat format) {
  if (IsPdfPath(path)) {
    WriteReportPdf(report, record, path);
    return {path};
  }
  if (!IsHtmlPath(path)) return SaveReportBeside(report, record, path, format);
  WriteReportHtml(report, record, path);
  return {path};
}

}  // namespace quorvane::exporting
