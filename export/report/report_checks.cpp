/*
 * Writes the drill checks of a report, and its comparison with an earlier set of files, in three
 * forms: tab-separated lines, a table for the text report and a fragment of JSON. The findings are
 * already in the DrillReport; the code here only decides what to print, in the order of the lists.
 * All coordinates go through the format kept with the checks, so the three forms show a hit alike.
 * They differ in what they say when the checks were not made or there is no earlier set.
 */
#include "export/report/report_checks.h"

#include <initializer_list>

#include "export/report/report_escape.h"
#include "export/written_hits.h"

namespace quorvane::exporting {

// Tools 1 and 3 give T1,T3, and no tools give an empty text. The text is empty only before the
// first tool, which is how the comma is decided.
std::string ToolList(const std::vector<std::int32_t>& tools) {
  std::string text;
  for (std::int32_t t : tools) text += (text.empty() ? "T" : ",T") + std::to_string(t);
  return text;
}

std::string ChecksLines(const DrillReport& report) {
  std::string out;
  // The flag, not the text so far, decides the tab, so an empty field still keeps its place and
  // later fields do not move up.
  auto line = [&out](std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
      if (!first) out += '\t';
      out += f;
      first = false;
    }
    out += '\n';
  };
  const DrillChecks& c = report.checks;
  const DrillFormat& f = c.format;
  for (const DoubleHit& d : c.doubleHits) {
    line({"double-hit", d.file, WrittenCoordinate(d.x, d.y, f), ToolList(d.tools)});
  }
  for (const TooClose& t : c.tooClose) {
    line({"too-close", t.file, WrittenCoordinate(t.x1, t.y1, f), WrittenCoordinate(t.x2, t.y2, f),
          EdgeText(t.edge)});
  }
  for (const DeepStack& d : c.deepStacks) {
    line({"deep-stack", std::to_string(d.depth), WrittenCoordinate(d.x, d.y, f)});
  }
  // The index is the depth and entry 0 is passed over. With counts 0, 12, 0, 3 the lines are depth
  // 1 with 12 and depth 3 with 3; an empty list gives none.
  for (std::size_t depth = 1; depth < c.stacks.size(); ++depth) {
    if (c.stacks[depth] > 0) {
      line({"stacks", std::to_string(depth), std::to_string(c.stacks[depth])});
    }
  }
  const SetChanges& ch = report.changes;
  if (!ch.earlierSet) {
    // Said only when the checks were made: for an unchecked report a missing comparison says
    // nothing about the folder.
    if (report.checked) line({"no-earlier-set"});
    return out;
  }
  // Four lines for each file, zeros included, so a reader can tell no change from no comparison.
  for (const FileChange& f : ch.files) {
    line({"added", f.file, std::to_string(f.added)});
    line({"removed", f.file, std::to_string(f.removed)});
    line({"resized", f.file, std::to_string(f.resized)});
    line({"unchanged", f.file, std::to_string(f.unchanged)});
  }
  for (const std::string& f : ch.newFiles) line({"new-file", f});
  for (const std::string& f : ch.goneFiles) line({"gone-file", f});
  for (const std::string& f : ch.unreadable) line({"unreadable", f});
  return out;
}

namespace {

// Two blanks separate the columns, so file names pass through ReportWord before they come here.
// The first word must not be empty, or the separator after it would be lost; the callers start
// with a fixed keyword.
std::string Words(std::initializer_list<std::string> words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : "  ") + w;
  return text + "\n";
}

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
  // The dash keeps the column filled for a hit without via names.
  return text.empty() ? "-" : text;
}

std::string N(std::int64_t n) { return std::to_string(n); }

}  // namespace

std::string ChecksText(const DrillReport& r) {
  std::string out = "\n# checks  min-hole-spacing  max-stack\n";
  // Ends the text here, so an unchecked report has no section of changes either, not even its
  // heading.
  if (!r.checked) return out + "# not made: the files' hits could not be had\n";
  const DrillChecks& c = r.checks;
  const DrillFormat& f = c.format;
  out += Words({"checks", NumberText(c.limits.minHoleSpacing), N(c.limits.maxStack)});
  out += "# double-hit  file  coordinate  tools  vias\n";
  if (c.doubleHits.empty()) out += "# no double hits\n";
  for (const DoubleHit& d : c.doubleHits) {
    out += Words({"double-hit", ReportWord(d.file), WrittenCoordinate(d.x, d.y, f),
                  ToolList(d.tools), ReportWord(NameList(d.viaNames))});
  }
  out += "# too-close  file  coordinate  coordinate  edge-mm  tools\n";
  // Written as not greater than 0 so that a minimum that is not a number also counts as not
  // checked. The order matters: an empty list proves nothing unless a minimum was set.
  if (!(c.limits.minHoleSpacing > 0)) {
    out += "# holes too close: not checked (minimum 0)\n";
  } else if (c.tooClose.empty()) {
    out += "# no holes too close\n";
  }
  for (const TooClose& t : c.tooClose) {
    out +=
        Words({"too-close", ReportWord(t.file), WrittenCoordinate(t.x1, t.y1, f),
               WrittenCoordinate(t.x2, t.y2, f), EdgeText(t.edge), ToolList({t.tool1, t.tool2})});
  }
  out += "# stacks  depth  count\n";
  for (std::size_t depth = 1; depth < c.stacks.size(); ++depth) {
    if (c.stacks[depth] > 0)
      out += Words({"stacks", N(static_cast<std::int64_t>(depth)), N(c.stacks[depth])});
  }
  // With a limit of 0 the whole section is left out, heading included, while the tab-separated
  // lines and the JSON write the deep stacks they find in the list without looking at the limit.
  if (c.limits.maxStack > 0) {
    out += "# deep-stack  depth  coordinate  top-pair: deeper than " + N(c.limits.maxStack) + "\n";
    for (const DeepStack& d : c.deepStacks) {
      out += Words({"deep-stack", N(d.depth), WrittenCoordinate(d.x, d.y, f),
                    PairStem(static_cast<std::size_t>(d.firstPair))});
    }
  }

  const SetChanges& ch = r.changes;
  out += "\n# change  file  added  removed  resized  unchanged\n";
  // The heading stands even without an earlier set, followed by the reason why no rows come.
  if (!ch.earlierSet) return out + "# no earlier set of this prefix in the folder\n";
  for (const FileChange& fc : ch.files) {
    out += Words({"change", ReportWord(fc.file), N(fc.added), N(fc.removed), N(fc.resized),
                  N(fc.unchanged)});
  }
  for (const std::string& n : ch.newFiles) out += Words({"new-file", ReportWord(n)});
  for (const std::string& n : ch.goneFiles) out += Words({"gone-file", ReportWord(n)});
  // The explanation is written once, ahead of the names it applies to, and not at all when there
  // are none.
  if (!ch.unreadable.empty())
    out += "# unreadable: not a drill file as this program writes it; skipped\n";
  for (const std::string& n : ch.unreadable) out += Words({"unreadable", ReportWord(n)});
  return out;
}

namespace {

std::string JsonList(const std::vector<std::string>& texts) {
  std::string s = "[";
  // The index decides the comma, and an empty list gives a bare pair of brackets.
  for (std::size_t i = 0; i < texts.size(); ++i) s += (i ? "," : "") + JsonString(texts[i]);
  return s + "]";
}

// Gives more than one value: the quoted coordinate, then the keys xMm and yMm with theirs. It must
// therefore stand right after a key inside an object, and only once in each object, or xMm and yMm
// would appear twice.
std::string JsonCoordinate(std::int64_t x, std::int64_t y, const DrillFormat& f) {
  return JsonString(WrittenCoordinate(x, y, f)) +
         ",\"xMm\":" + NumberText(WrittenMillimetres(x, f)) +
         ",\"yMm\":" + NumberText(WrittenMillimetres(y, f));
}

}  // namespace

// The result starts with a comma because it continues an object the caller has already begun, with
// at least one member in it. Both keys are present in either case, as null when the checks were
// not made.
std::string ChecksJson(const DrillReport& r) {
  if (!r.checked) return ",\"checks\":null,\"changes\":null";
  const DrillChecks& c = r.checks;
  const DrillFormat& f = c.format;
  std::string s = ",\"checks\":{\"minHoleSpacing\":" + NumberText(c.limits.minHoleSpacing) +
                  ",\"maxStack\":" + N(c.limits.maxStack) + ",\"doubleHits\":[";
  for (std::size_t i = 0; i < c.doubleHits.size(); ++i) {
    const DoubleHit& d = c.doubleHits[i];
    s += std::string(i ? "," : "") + "{\"file\":" + JsonString(d.file) +
         ",\"coordinate\":" + JsonCoordinate(d.x, d.y, f) + ",\"tools\":[";
    // Plain numbers here, without the T that ToolList puts before them.
    for (std::size_t k = 0; k < d.tools.size(); ++k) s += (k ? "," : "") + N(d.tools[k]);
    s += "],\"vias\":" + JsonList(d.viaNames) + "}";
  }
  s += "],\"tooClose\":[";
  for (std::size_t i = 0; i < c.tooClose.size(); ++i) {
    const TooClose& t = c.tooClose[i];
    // The second hole has keys of its own, as JsonCoordinate would repeat xMm and yMm in the same
    // object. The edge is written without quotes, so EdgeText must give a valid JSON number.
    s += std::string(i ? "," : "") + "{\"file\":" + JsonString(t.file) +
         ",\"coordinate\":" + JsonCoordinate(t.x1, t.y1, f) +
         ",\"other\":" + JsonString(WrittenCoordinate(t.x2, t.y2, f)) +
         ",\"otherXMm\":" + NumberText(WrittenMillimetres(t.x2, f)) +
         ",\"otherYMm\":" + NumberText(WrittenMillimetres(t.y2, f)) + ",\"tools\":[" + N(t.tool1) +
         "," + N(t.tool2) + "],\"edgeMm\":" + EdgeText(t.edge) + "}";
  }
  s += "],\"stacks\":[";
  // The index cannot decide the comma here, since depths without stacks are skipped: with counts
  // 0, 0, 4 the first object written is depth 2.
  bool first = true;
  for (std::size_t depth = 1; depth < c.stacks.size(); ++depth) {
    if (c.stacks[depth] == 0) continue;
    s += std::string(first ? "" : ",") + "{\"depth\":" + N(static_cast<std::int64_t>(depth)) +
         ",\"count\":" + N(c.stacks[depth]) + "}";
    first = false;
  }
  s += "],\"deepStacks\":[";
  for (std::size_t i = 0; i < c.deepStacks.size(); ++i) {
    const DeepStack& d = c.deepStacks[i];
    s += std::string(i ? "," : "") + "{\"depth\":" + N(d.depth) +
         ",\"coordinate\":" + JsonCoordinate(d.x, d.y, f) +
         ",\"topPair\":" + JsonString(PairStem(static_cast<std::size_t>(d.firstPair))) + "}";
  }
  const SetChanges& ch = r.changes;
  // Closes the deep stacks and the checks before the changes open beside them. Without an earlier
  // set the lists are still written as they stand, and earlierSet tells a reader whether they mean
  // anything.
  s += "]},\"changes\":{\"earlierSet\":" + std::string(ch.earlierSet ? "true" : "false") +
       ",\"files\":[";
  for (std::size_t i = 0; i < ch.files.size(); ++i) {
    const FileChange& fc = ch.files[i];
    s += std::string(i ? "," : "") + "{\"file\":" + JsonString(fc.file) +
         ",\"added\":" + N(fc.added) + ",\"removed\":" + N(fc.removed) +
         ",\"resized\":" + N(fc.resized) + ",\"unchanged\":" + N(fc.unchanged) + "}";
  }
  s += "],\"newFiles\":" + JsonList(ch.newFiles) + ",\"goneFiles\":" + JsonList(ch.goneFiles) +
       ",\"unreadable\":" + JsonList(ch.unreadable) + "}";
  return s;
}

}  // namespace quorvane::exporting
