#pragma once
// The report's tables and the sentences between them, once, for the HTML
// page and the PDF alike: each form lays the sections out in its own way
// but takes its words and numbers from here only, so that a board maker
// reads the same report whichever file was sent.

#include <string>
#include <variant>
#include <vector>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

struct ReportCell {
  std::string text;
  bool number = false;  // right-aligned
};

struct ReportRow {
  std::vector<ReportCell> cells;
  bool detail = false;  // a row under the one before it (a file's tools); may have fewer cells
};

struct ReportRows {
  std::vector<ReportCell> head;
  std::vector<ReportRow> rows;
};

struct ReportTable {
  std::string caption;  // names the table where it has no heading of its own
  ReportRows rows;
  // Style names of its rows and of the rows under them, for a form that
  // styles rows by name; "" for none.
  std::string rowStyle;
  std::string detailStyle;
};

struct ReportParagraph {
  std::string text;
  bool verdict = false;  // what a check concludes: set apart from the prose
};

using ReportBlock = std::variant<ReportParagraph, ReportTable>;

struct ReportSection {
  std::string id;  // "files": a name for links to it
  std::string heading;
  std::vector<ReportBlock> blocks;
};

// One line of the run's description: what it was asked to do and what it
// wrote besides the drill files.
struct RunItem {
  std::string name;
  std::string value;
  bool count = false;  // the value is a count (a tree's count column takes it)
};

// The Run section's lines, for every form that describes the run in these
// words: the report pages and the report windows' tree.
std::vector<RunItem> RunItems(const DrillReport& r);

// Every section before the pictures, in reading order: the run, the layers,
// the files with their tools, the via spans, what is in no file, the
// totals, the stale files (when there are some), the checks, the changes.
std::vector<ReportSection> ReportSections(const DrillReport& r);

}  // namespace quorvane::exporting
