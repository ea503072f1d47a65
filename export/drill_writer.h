#pragma once
// One Excellon drill file per layer pair: by default metric, coordinates in
// whole thousandths of a millimetre, absolute, leading zeros omitted, CR LF
// lines; or in the format chosen (drill_format.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/drill_format.h"
#include "export/layer_pairs.h"
#include "platform/services.h"

namespace quorvane::exporting {

// names[i] = exportFolder + prefix + the layer numbers of pair i's label +
// ".drl". The folder is taken as it is (no separator added). The prefix is
// the run's own, never re-read from the store: another run may have stored
// its prefix since, and a store that cannot be read must not rename files.
// A failure is reported ("GenerateFilenames: N D") and leaves names empty;
// returns false then.
bool GenerateFilenames(const std::vector<LayerPair>& pairs, const std::string& exportFolder,
                       const std::string& prefix, const Services& services,
                       std::vector<std::string>& names);

// The whole text of pair's drill file; a tool size that cannot be written is
// reported as DoubleToString reports it, and its line ends with its "C".
// attributeLines, whole CR LF lines, go right after M48. Throws
// quorvane::Failure.
std::string DrillFileText(const LayerPair& pair, const Services& services,
                          const std::string& attributeLines = {}, const DrillFormat& format = {});

// One more whole file of a set, made and placed with the drill files.
struct SetFile {
  std::string path;
  std::string contents;
};

// The files of one set as the writer is to write them: pair i's file is
// names[i], with attributeLines[i] (whole CR LF lines) right after M48 when
// given, its numbers in format; the job file, when given, lists the drill
// files and is made and put in place after them.
struct DrillSet {
  const std::vector<LayerPair>& pairs;
  const std::vector<std::string>& names;
  std::vector<std::string> attributeLines = {};
  std::optional<SetFile> jobFile = {};
  DrillFormat format = {};
};

// What WriteFiles left in the folder. Whether it had to report a failure on
// the way (a tool size, a file made or placed) is the reporter's to say.
struct SetWritten {
  std::size_t drillFiles = 0;  // this run's, the first of the names
  bool jobFile = false;        // placed, so every drill file is too
};

// Writes every pair's file as one set: each text to a temporary file, every
// target checked, and only then all of them put in place. The first failure
// before that point is reported ("WriteFiles: N D (name)") and leaves every
// old file as it was. A failure while putting them in place (one rename
// each, so only a file taken away meanwhile) is reported with the names
// replaced, the names left from before and the new names not written.
// progress, when given, hears the files made so far of the pairs.
SetWritten WriteFiles(
    const DrillSet& set, const Services& services,
    const std::function<void(std::int32_t done, std::int32_t total)>& progress = {});

// A tool size in the locale's general format with "," turned into ".". A
// failure is reported ("'DoubleToString': N D") and gives "".
std::string DoubleToString(double d, const Services& services);

// The text after "C" of a tool line: DoubleToString's for the default
// format, ChosenToolSizeText's for a chosen one. A failure is reported
// ("'DoubleToString': N D") and gives "".
std::string ToolSizeText(double sizeMm, const DrillFormat& format, const Services& services);
// floor(v * 1000 + 0.0005): a coordinate in the default format's unit, whole
// thousandths of a millimetre. Throws Failure 6 "Overflow" when that does not
// fit a 64-bit integer.
std::int64_t CoordinateUnits(double v);

// CoordinateUnits(v) in decimal, as a hit's line carries it, is
// CoordinateText(v) of drill_format.h: the default format's text.

}  // namespace quorvane::exporting
