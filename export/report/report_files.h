#pragma once
// The report's files: the text report, the stack-up picture and one drill map
// per pair, written where the command line or the window's Save asks. The
// PNG form of a picture is the platform's (QPainter on Linux), handed in.

#include <functional>
#include <string>
#include <vector>

#include "export/report/drill_report.h"
#include "export/report/picture.h"

namespace quorvane::exporting {

// Draws a picture as the bytes of a PNG file; false with the reason in
// problem. The file itself is written as every other output is, whole or
// not at all.
using PngWriter =
    std::function<bool(const picture::Picture& picture, std::string& png, std::string& problem)>;

// The drill maps as SVG pictures (the default), as Gerber drill drawings
// for a board maker's CAM, as PDF pages, or as DXF drawings for a
// mechanical CAD.
enum class MapFormat { kSvg, kGerber, kPdf, kDxf };

// The map file of a pair: its drill file's name with "-map.svg" (or
// "-map.gbr", "-map.pdf", "-map.dxf") in place of ".drl"
// (PVias1-2-map.svg), or the pair's stem when the run had no name.
std::string MapFileName(const ReportPair& pair, MapFormat format = MapFormat::kSvg);

// The report's text, or its stack-up as SVG or, for a path ending in ".png"
// (any case), as PNG through png, or as PDF for one ending in ".pdf". Each
// file is put in place whole. Throws quorvane::Failure: 5 "Invalid procedure
// call or argument" for a PNG without a PNG writer or one it could not draw,
// the file errors of ReplaceFileContents otherwise (a file that could not be
// written whole is not left behind).
void WriteReportText(const DrillReport& report, const std::string& path);
void WriteStackup(const DrillReport& report, const std::string& path, const PngWriter& png);
// One map per pair into folder (created when missing); returns the paths.
std::vector<std::string> WriteDrillMaps(const DrillReport& report, const RunRecord& record,
                                        const std::string& folder,
                                        MapFormat format = MapFormat::kSvg);

// The HTML report, one self-contained file.
void WriteReportHtml(const DrillReport& report, const RunRecord& record, const std::string& path);

// The whole report as one PDF document: tables, stack-up and every map.
void WriteReportPdf(const DrillReport& report, const RunRecord& record, const std::string& path);

// True for a path ending in ".html" or ".htm", any case.
bool IsHtmlPath(const std::string& path);
// True for a path ending in ".pdf", any case.
bool IsPdfPath(const std::string& path);

// The windows' "Save report...": the text at textPath and beside it the
// stack-up (<base>-stackup.svg) and the maps (<base>-<map file name>), where
// base is textPath without its extension. Returns every path written.
std::vector<std::string> SaveReportBeside(const DrillReport& report, const RunRecord& record,
                                          const std::string& textPath,
                                          MapFormat format = MapFormat::kSvg);

// "Save report..." by the chosen name: the HTML report alone for an HTML
// name, the PDF report alone for a PDF name, the text with the pictures
// beside it otherwise.
std::vector<std::string> SaveReportAs(const DrillReport& report, const RunRecord& record,
                                      const std::string& path, MapFormat format = MapFormat::kSvg);

}  // namespace quorvane::exporting
