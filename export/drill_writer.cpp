#include "export/drill_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "export/file_replace.h"
#include "host/failure.h"
#include "platform/file_access.h"
#include "platform/number_text.h"

namespace quorvane::exporting {
namespace {

constexpr const char* kEol = "\r\n";

// The layer numbers before the label's first ":", as in "1-2".
std::string LabelStem(const std::string& label) {
  const std::size_t colon = label.find(':');
  if (colon == std::string::npos) {
    throw Failure(err::kInvalidCall, "Invalid procedure call or argument");
  }
  return label.substr(0, colon);
}

std::string NumberAndDescription(const Failure& f) {
  return std::to_string(f.number()) + " " + f.description();
}

std::string FileNameOf(const std::string& path) {
  return platform::Utf8FromPath(platform::PathFromUtf8(path).filename());
}

// The names of the set from index `from` on whose file was there before
// the run (there) or was not (!there).
std::string NameList(const std::vector<std::string>& names, const FileSetReplacement& files,
                     std::size_t from, bool there) {
  std::string list;
  for (std::size_t i = from; i < names.size(); ++i) {
    if (files.Existed(i) != there) continue;
    list += (list.empty() ? "" : ", ") + FileNameOf(names[i]);
  }
  return list;
}

// Only a rename can fail here, after every check passed (a file taken by
// another program meanwhile): the set is split, and the user must know where.
// A name that was not there before is no file "left from before": the set
// simply lacks it.
std::string PlacingFailureText(const Failure& failure, const std::vector<std::string>& names,
                               const FileSetReplacement& files) {
  const std::size_t placed = files.Placed();
  std::string text =
      "WriteFiles: " + NumberAndDescription(failure) + " (" + FileNameOf(names[placed]) + ").";
  std::string replaced;
  for (std::size_t i = 0; i < placed; ++i) replaced += (i > 0 ? ", " : "") + FileNameOf(names[i]);
  if (!replaced.empty()) text += " Replaced: " + replaced + ".";
  if (const std::string left = NameList(names, files, placed, true); !left.empty()) {
    text += " Left from before: " + left + ".";
  }
  if (const std::string missing = NameList(names, files, placed, false); !missing.empty()) {
    text += " Not written: " + missing + ".";
  }
  return text;
}

}  // namespace

std::string ToolSizeText(double sizeMm, const DrillFormat& format, const Services& services) {
  if (IsDefaultFormat(format)) return DoubleToString(sizeMm, services);
  try {
    return ChosenToolSizeText(sizeMm, format);
  } catch (...) {
    services.messages.Show("'DoubleToString': " + NumberAndDescription(CurrentFailure()));
    return std::string();
  }
}

std::int64_t CoordinateUnits(double v) {
  const double t = v * 1000.0 + 0.0005;
  const double n = std::floor(t);
  // 2^63 is exact as a double; everything in [-2^63, 2^63) fits.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(n >= -kLimit && n < kLimit)) throw Failure::Overflow();
  return static_cast<std::int64_t>(n);
}

std::string DoubleToString(double d, const Services& services) {
  try {
    return platform::WithDecimalPoint(services.locale.FromDouble(d),
                                      services.locale.DecimalSeparator());
  } catch (...) {
    services.messages.Show("'DoubleToString': " + NumberAndDescription(CurrentFailure()));
    return std::string();
  }
}

bool GenerateFilenames(const std::vector<LayerPair>& pairs, const std::string& exportFolder,
                       const std::string& prefix, const Services& services,
                       std::vector<std::string>& names) {
  names.clear();
  try {
    const std::string base = exportFolder + prefix;
    std::vector<std::string> made;
    made.reserve(pairs.size());
    for (const LayerPair& pair : pairs) made.push_back(base + LabelStem(pair.Label) + ".drl");
    names = std::move(made);
    return true;
  } catch (...) {
    names.clear();
    services.messages.Show("GenerateFilenames: " + NumberAndDescription(CurrentFailure()));
    return false;
  }
}

std::string DrillFileText(const LayerPair& pair, const Services& services,
                          const std::string& attributeLines, const DrillFormat& format) {
  std::string text;
  text += "M48";
  text += kEol;
  text += attributeLines;
  text += FormatHeaderLines(format);
  text += "%";
  text += kEol;
  for (std::size_t j = 0; j < pair.Tools.size(); ++j) {
    const DrillTool& tool = pair.Tools[j];
    // Tool numbers stay within the 16 bits that numbered them from the start.
    const std::int16_t number = ToInt16(static_cast<std::int64_t>(j) + 1);
    text += "T" + std::to_string(number) + "C" + ToolSizeText(tool.Size, format, services);
    text += kEol;
    if (tool.HitCount < 0 || static_cast<std::size_t>(tool.HitCount) > tool.Hits.size()) {
      throw Failure(err::kSubscript, "Subscript out of range");
    }
    for (std::int32_t k = 0; k < tool.HitCount; ++k) {
      const ViaHit& hit = ToolHit(pair, tool, static_cast<std::size_t>(k));
      text += 'X';
      text += CoordinateText(hit.X, format);
      text += 'Y';
      text += CoordinateText(hit.Y, format);
      text += kEol;
    }
  }
  text += "M30";
  text += kEol;
  return text;
}

SetWritten WriteFiles(const DrillSet& set, const Services& services,
                      const std::function<void(std::int32_t done, std::int32_t total)>& progress) {
  const std::vector<std::string>& names = set.names;
  const auto total = static_cast<std::int32_t>(set.pairs.size());
  FileSetReplacement files;
  std::string current;  // the file being made, named in a report of its failure
  try {
    for (std::size_t i = 0; i < set.pairs.size(); ++i) {
      current.clear();
      if (i >= names.size()) throw Failure(err::kSubscript, "Subscript out of range");
      current = FileNameOf(names[i]);
      const std::string noLines;
      const std::string& lines = i < set.attributeLines.size() ? set.attributeLines[i] : noLines;
      files.Stage(names[i], DrillFileText(set.pairs[i], services, lines, set.format));
      if (progress) progress(static_cast<std::int32_t>(i) + 1, total);
    }
    if (set.jobFile) {
      current = FileNameOf(set.jobFile->path);
      files.Stage(set.jobFile->path, set.jobFile->contents);
    }
  } catch (...) {
    std::string text = "WriteFiles: " + NumberAndDescription(CurrentFailure());
    if (!current.empty()) text += " (" + current + ")";
    services.messages.Show(text);
    return {0, false};
  }
  try {
    files.PutInPlace();
  } catch (...) {
    const Failure failure = CurrentFailure();
    std::vector<std::string> all = names;
    if (set.jobFile) all.push_back(set.jobFile->path);
    services.messages.Show(PlacingFailureText(failure, all, files));
  }
  // Placed last, the job file is there only when every drill file is.
  return {std::min(files.Placed(), names.size()), files.Placed() > names.size()};
}

}  // namespace quorvane::exporting
