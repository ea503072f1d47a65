/*
 * Turns a drill report into titled sections of table rows and sentences, with nothing in it about
 * fonts or page layout. ReportSections fixes the reading order and calls one builder per section.
 * Most builders return bare ReportRows, which Table wraps with a caption, while the checks and the
 * changes come back as finished blocks because they may be a sentence instead of a table. The
 * builders only read the report and share no state, so the order of sections can be changed in
 * ReportSections alone.
 */
#include "export/report/report_rows.h"

#include <cstdint>
#include <utility>

#include "export/report/map_findings.h"

namespace quorvane::exporting {
namespace {

std::string N(std::int64_t n) { return std::to_string(n); }
// Sizes and indexes.
std::string Count(std::size_t n) { return N(static_cast<std::int64_t>(n)); }

// Leaves both style names empty. The Files section needs them, so it builds its ReportTable
// directly.
ReportTable Table(std::string caption, ReportRows rows) {
  return {std::move(caption), std::move(rows), "", ""};
}

ReportParagraph Prose(std::string text) { return {std::move(text), false}; }
ReportParagraph Verdict(std::string text) { return {std::move(text), true}; }

ReportRows RunRows(const DrillReport& r) {
  ReportRows t{{{"Item"}, {"Value"}}, {}};
  // RunItems returns a fresh vector, so its strings can be moved out. The count flag is dropped
  // here, which leaves every value in this table left-aligned.
  for (RunItem& item : RunItems(r)) {
    t.rows.push_back({{{std::move(item.name)}, {std::move(item.value)}}});
  }
  return t;
}

ReportRows LayerRows(const DrillReport& r) {
  ReportRows t{{{"Layer", true}, {"Name"}}, {}};
  for (std::size_t i = 0; i < r.layerNames.size(); ++i) {
    t.rows.push_back({{{Count(i + 1), true}, {r.layerNames[i]}}});
  }
  return t;
}

// Each pair's file, its tools under it, sized in the files' own unit.
ReportRows FileRows(const DrillReport& r) {
  // The eight columns are named for the pair rows. A tool row fills the first four: tool number,
  // size, an empty state, and hits.
  ReportRows t{{{"Pair / tool"},
                {"File / size"},
                {"State"},
                {"Hits", true},
                {"Crossings", true},
                {"Tools", true},
                {"Top layer"},
                {"Bottom layer"}},
               {}};
  const std::string unit = UnitSymbol(r.options.format);
  for (const ReportPair& p : r.pairs) {
    // The written flag is tested first, so "check only" appears only for a pair that was not
    // written in a dry run.
    t.rows.push_back({{{p.stem},
                       {p.fileName},
                       {p.written  ? "written"
                        : r.dryRun ? "check only"
                                   : "not written"},
                       {N(p.hits), true},
                       {N(p.crossings), true},
                       {Count(p.tools.size()), true},
                       {p.topName},
                       {p.bottomName}}});
    for (const ReportTool& tool : p.tools) {
      // With tool number 3, size text "0.3" and unit "mm" the cells are "T3", "0.3 mm", "" and the
      // hits. The closing true marks the row as a detail of the pair above it, which lets it stop
      // after four cells.
      t.rows.push_back(
          {{{"T" + N(tool.number)}, {tool.sizeText + " " + unit}, {""}, {N(tool.hits), true}},
           true});
    }
  }
  return t;
}

ReportRows SpanRows(const DrillReport& r) {
  ReportRows t{{{"Start", true}, {"End", true}, {"Vias", true}, {"Split into"}}, {}};
  for (const ReportSpan& s : r.spans) {
    std::string pairs;
    for (const std::int32_t k : s.pairs) {
      if (!pairs.empty()) pairs += ", ";
      // A span stores its pairs as indexes, and PairStem turns each into its printed name.
      // PairList in the text report does the same but joins without spaces.
      pairs += PairStem(static_cast<std::size_t>(k));
    }
    t.rows.push_back(
        {{{N(s.startLayer), true}, {N(s.endLayer), true}, {N(s.vias), true}, {pairs}}});
  }
  return t;
}

ReportRows OmissionRows(const DrillReport& r) {
  ReportRows t{{{"Reason"}, {"Meaning"}, {"Vias", true}, {"Pair crossings", true}}, {}};
  for (const ReportOmission& m : r.omitted) {
    // The key is the same word the text and JSON reports print for this reason, so a row here can
    // be matched with theirs.
    t.rows.push_back({{{OmitReasonKey(m.reason)},
                       {OmitReasonText(m.reason)},
                       {N(m.vias), true},
                       {N(m.hits), true}}});
  }
  return t;
}

ReportRows TotalRows(const DrillReport& r) {
  const ReportTotals& totals = r.totals;
  ReportRows t{{{"What"}, {"Count", true}}, {}};
  t.rows.push_back({{{"Vias in pairs"}, {N(totals.vias), true}}});
  // A negative viasRead means there is no count to show, so the row is left out. Zero is a real
  // count and stays.
  if (r.viasRead >= 0) t.rows.push_back({{{"Vias read"}, {N(r.viasRead), true}}});
  t.rows.push_back({{{"Hits in the files"}, {N(totals.fileHits), true}}});
  t.rows.push_back({{{"Vias times the pairs each crosses"}, {N(totals.viaCrossings), true}}});
  return t;
}

// Whether the files hold every crossing.
std::string TotalsCheck(const ReportTotals& t) {
  // The agree flag is taken from the totals, not worked out again here. With 120 crossings and 118
  // file hits the sentence says "2 hits fewer". It sends the reader to "In no file", so it must
  // change together with that section's heading.
  return t.agree ? "Check: the files hold every crossing."
                 : "Check: the files hold " + N(t.viaCrossings - t.fileHits) +
                       " hits fewer than the vias cross pairs; see In no file.";
}

ReportRows StaleRows(const DrillReport& r) {
  ReportRows t{{{"File"}, {"State"}}, {}};
  for (const std::string& name : r.staleFiles) {
    t.rows.push_back({{{name}, {"not written by this run"}}});
  }
  return t;
}

// The drill checks: the limits they were made with, each finding a row
// (numbered, so that a ring on a map can be talked about), and the stacks
// per depth.
std::vector<ReportBlock> CheckBlocks(const DrillReport& r) {
  // Returns before r.checks is read, because its contents mean nothing when the checks were not
  // made.
  if (!r.checked) return {Prose("The checks could not be made.")};
  const DrillChecks& c = r.checks;
  // A limit of zero or less counts as switched off: the spacing then reads "0 (off)" and the stack
  // limit "none".
  std::vector<ReportBlock> blocks{Prose(
      "Minimum hole spacing " +
      (c.limits.minHoleSpacing > 0 ? NumberText(c.limits.minHoleSpacing) + " mm" : "0 (off)") +
      ", stacks named above " + (c.limits.maxStack > 0 ? N(c.limits.maxStack) : "none") +
      ". Each finding is ringed on the drill maps.")};
  // The row number is the index into ReportFindings plus one, and a drill map's highlight uses the
  // same index. Sorting or filtering the list here would break that match.
  const std::vector<Finding> findings = ReportFindings(r);
  if (findings.empty()) {
    blocks.push_back(Verdict("No double hits, no holes too close, no stack above the limit."));
  } else {
    ReportRows t{{{"#", true}, {"Check"}, {"File"}, {"Coordinate"}, {"Detail"}}, {}};
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const Finding& f = findings[i];
      t.rows.push_back({{{Count(i + 1), true}, {f.what}, {f.file}, {f.place}, {f.detail}}});
    }
    blocks.push_back(Table("Findings", std::move(t)));
  }
  ReportRows stacks{{{"Stack depth", true}, {"Stacks", true}}, {}};
  // The index into stacks is the depth itself, so slot 0 is skipped. Stacks of {0, 90, 4, 0, 1}
  // give the rows 1: 90, 2: 4 and 4: 1, with no row for the empty depth 3.
  for (std::size_t depth = 1; depth < c.stacks.size(); ++depth) {
    if (c.stacks[depth] > 0) {
      stacks.rows.push_back({{{Count(depth), true}, {N(c.stacks[depth]), true}}});
    }
  }
  if (!stacks.rows.empty()) blocks.push_back(Table("Stacks per depth", std::move(stacks)));
  return blocks;
}

// What the run changes against the set of this prefix the folder held.
ReportBlock ChangeBlock(const DrillReport& r) {
  // The two sentences keep apart a comparison that was not made and one that had nothing to
  // compare with.
  if (!r.checked) return Prose("The changes could not be made.");
  const SetChanges& ch = r.changes;
  if (!ch.earlierSet) return Prose("There was no earlier set of this prefix in the folder.");
  ReportRows t{
      {{"File"}, {"Added", true}, {"Removed", true}, {"Resized", true}, {"Unchanged", true}}, {}};
  for (const FileChange& f : ch.files) {
    t.rows.push_back({{{f.file},
                       {N(f.added), true},
                       {N(f.removed), true},
                       {N(f.resized), true},
                       {N(f.unchanged), true}}});
  }
  // From here on a row has two cells under a head of five, and its words stand in the Added column
  // without the number flag. A form that lays out this table must accept rows shorter than the
  // head.
  for (const std::string& f : ch.newFiles) t.rows.push_back({{{f}, {"new file"}}});
  for (const std::string& f : ch.goneFiles) t.rows.push_back({{{f}, {"no longer written"}}});
  for (const std::string& f : ch.unreadable) {
    t.rows.push_back({{{f}, {"not our drill file: skipped"}}});
  }
  return Table("Changes", std::move(t));
}

}  // namespace

std::vector<RunItem> RunItems(const DrillReport& r) {
  const RunOptions& o = r.options;
  // The size limit is mentioned only while the partial-via filter is on. The layer count is the
  // one item flagged as a count.
  std::vector<RunItem> items{
      {"Design", r.designName},
      {"Design folder", r.designFolder},
      {"Date (UTC)", r.date},
      {"Electrical layers", Count(r.layerNames.size()), true},
      {"Export folder", o.exportFolder},
      {"Prefix", o.prefix},
      {"Partial vias only",
       o.partialOnly ? "on, drill size up to " + NumberText(o.sizeLimit) + " mm" : "off"},
      {"Offsets", "X " + NumberText(o.offsetX) + " mm, Y " + NumberText(o.offsetY) + " mm"},
      // What a board maker's CAM is told to expect, as the drill files say it.
      {"Drill file format", FormatDescription(o.format)},
      {"File attributes", o.attributes ? "on" : "off"},
  };
  // Said only of a run that wrote nothing; the Files table's states say
  // the rest.
  if (r.dryRun) items.push_back({"Check only", "on"});
  if (!r.jobFile.empty()) items.push_back({"Job file", r.jobFile});
  return items;
}

std::vector<ReportSection> ReportSections(const DrillReport& r) {
  std::vector<ReportSection> sections;
  sections.push_back({"run", "Run", {Table("Run", RunRows(r))}});
  sections.push_back({"layers", "Layers", {Table("Layers", LayerRows(r))}});
  sections.push_back(
      {"files", "Files", {ReportTable{"Files and their tools", FileRows(r), "file", "tool"}}});
  sections.push_back({"spans", "Via spans", {Table("Via spans", SpanRows(r))}});
  // This section is kept even when nothing was omitted, so the reader is told so outright. The
  // stale files section below is dropped instead.
  if (r.omitted.empty()) {
    sections.push_back(
        {"omitted", "In no file", {Prose("None: every via crossing is in a file.")}});
  } else {
    sections.push_back({"omitted", "In no file", {Table("In no file", OmissionRows(r))}});
  }
  sections.push_back(
      {"totals", "Totals", {Table("Totals", TotalRows(r)), Verdict(TotalsCheck(r.totals))}});
  if (!r.staleFiles.empty()) {
    sections.push_back({"stale", "Stale files", {Table("Stale files", StaleRows(r))}});
  }
  sections.push_back({"checks", "Checks", CheckBlocks(r)});
  sections.push_back({"changes", "Changes", {ChangeBlock(r)}});
  return sections;
}

}  // namespace quorvane::exporting
