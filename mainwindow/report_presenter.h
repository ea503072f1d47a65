#pragma once
// The report window without its widgets: which rows the tree has and which
// pair's map a row shows, the status line, the name Save suggests and what
// Save writes. The Qt window and the native Windows window show the same
// rows and save the same files through it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/report/drill_report.h"
#include "export/report/report_files.h"

namespace quorvane::mainwindow {

struct ReportRow {
  std::string item;
  std::string count;
  std::string details;
  int pair = -1;  // the pair whose map the row shows (a file or one of its tools); -1 none
  std::vector<ReportRow> children;
};

// The sections in order: Run, Files (each with its tools), Via spans, In no
// file, Totals and, when there are any, Stale files.
std::vector<ReportRow> ReportRows(const exporting::DrillReport& report);

// A row as one line, for a tree of one column (the native Windows tree):
// the item, then the count and the details when there are any.
std::string ReportRowLine(const ReportRow& row);

// Where the sections stand among the top rows.
inline constexpr int kFilesSection = 1;

std::string ReportStatus(const exporting::DrillReport& report);
std::string ReportWindowTitle(const exporting::DrillReport& report);
// "&Drill map 1-2", the second tab's text once a pair is shown.
std::string DrillMapTabText(const exporting::DrillReport& report, int pair);

// Beside the drill files: <folder><prefix>report.txt.
std::string SuggestedReportPath(const exporting::DrillReport& report);

struct SaveOutcome {
  bool saved = false;
  std::string status;   // for the status line, when saved
  std::string message;  // for a message box, when not
};

// Writes what "Save report..." writes for the chosen path (HTML by its
// extension, else the text with the pictures beside it, the maps in format).
SaveOutcome SaveReport(const exporting::DrillReport& report, const exporting::RunRecord& record,
                       const std::string& path,
                       exporting::MapFormat format = exporting::MapFormat::kSvg);

}  // namespace quorvane::mainwindow
