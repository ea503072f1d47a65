#pragma once
// What one export run wrote, kept from the run's own tables so that the
// report never has to ask the editor again.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "export/drill_checks.h"
#include "export/drill_format.h"
#include "export/layer_pairs.h"
#include "export/set_changes.h"
#include "platform/services.h"

namespace quorvane::exporting {

// The inputs the run worked with, after it read and converted them.
struct RunOptions {
  std::string exportFolder;  // as the run settled it
  std::string prefix;
  bool partialOnly = false;
  double sizeLimit = 0;
  double offsetX = 0;
  double offsetY = 0;
  bool attributes = false;  // the files carry their attributes and a job file
  DrillFormat format{};     // the files' number format
};

struct RunRecord {
  std::string designName;
  std::string designFolder;
  std::vector<std::string> layerNames;  // electrical layers 1 to n, top first
  RunOptions options;
  std::chrono::system_clock::time_point startedAt{};
  // The pair table with its tool tables, exactly as the files were written
  // from it.
  std::vector<LayerPair> pairs;
  std::vector<std::string> fileNames;  // full path of every pair's file, in pair order
  // Per pair, per tool: the size text of the tool line (what follows "C").
  std::vector<std::vector<std::string>> toolSizeTexts;
  // Files are written in pair order and the writer stops at its first
  // failure, so pairs 0 to filesWritten-1 have their file.
  std::size_t filesWritten = 0;
  std::int64_t viasRead = -1;           // vias the run enumerated; -1 when not known
  std::vector<std::string> staleFiles;  // names in the folder this run did not write
  std::string jobFile;                  // full path of the job file written; "" for none
  // Check only: the set was made and checked, and nothing written.
  bool dryRun = false;
  // The checks of the files as written and what they change against the set
  // they replace; checked is false when the run could not make them.
  bool checked = false;
  DrillChecks checks;
  SetChanges changes;
};

// The size texts the writer put on each tool line: the same conversion the
// writer makes, so the report quotes the files without reading them. A size
// the locale cannot convert gives "", as in the file; nothing is shown.
std::vector<std::vector<std::string>> ToolSizeTexts(const std::vector<LayerPair>& pairs,
                                                    const Services& services,
                                                    const DrillFormat& format = {});

// Hands the run's table and file names over to the record at the run's end,
// with what the report needs of them: the tool lines' size texts (in
// record.options.format, so set the options first) and the layer names.
// Nothing is copied: the run is done with both.
void KeepForReport(RunRecord& record, std::vector<LayerPair>&& pairs,
                   std::vector<std::string>&& fileNames, std::size_t filesWritten,
                   const Services& services);

// The layer names as the pair labels carry them ("1-2:  (Top --- Inner1 )"),
// so that the record needs no second reading of the editor. A name that
// itself holds " --- " is told apart by the neighbouring labels, which share
// it; where they cannot settle it (a lone pair), the first " --- " splits.
// Labels not in the table's own form give empty names.
std::vector<std::string> LayerNamesFromLabels(const std::vector<LayerPair>& pairs);

}  // namespace quorvane::exporting
