#include "export/report/report_rows.h"

#include <cstdint>

namespace quorvane::exporting {
namespace {

std::string N(std::int64_t n) { return std::to_string(n); }

}  // namespace

ReportRows LayerRows(const DrillReport& r) {
  ReportRows t{{{"Layer", true}, {"Name"}}, {}};
  for (std::size_t i = 0; i < r.layerNames.size(); ++i) {
    t.rows.push_back({{{N(static_cast<std::int64_t>(i + 1)), true}, {r.layerNames[i]}}});
  }
  return t;
}

ReportRows FileRows(const DrillReport& r, const std::string& sizeUnit,
                    const std::string& checkOnlyState) {
  ReportRows t{{{"Pair / tool"},
                {"File / size"},
                {"State"},
                {"Hits", true},
                {"Crossings", true},
                {"Tools", true},
                {"Top layer"},
                {"Bottom layer"}},
               {}};
  for (const ReportPair& p : r.pairs) {
    t.rows.push_back({{{p.stem},
                       {p.fileName},
                       {p.written  ? "written"
                        : r.dryRun ? checkOnlyState
                                   : "not written"},
                       {N(p.hits), true},
                       {N(p.crossings), true},
                       {N(static_cast<std::int64_t>(p.tools.size())), true},
                       {p.topName},
                       {p.bottomName}}});
    for (const ReportTool& tool : p.tools) {
      t.rows.push_back(
          {{{"T" + N(tool.number)}, {tool.sizeText + " " + sizeUnit}, {""}, {N(tool.hits), true}},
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
  if (r.viasRead >= 0) t.rows.push_back({{{"Vias read"}, {N(r.viasRead), true}}});
  t.rows.push_back({{{"Hits in the files"}, {N(totals.fileHits), true}}});
  t.rows.push_back({{{"Vias times the pairs each crosses"}, {N(totals.viaCrossings), true}}});
  return t;
}

std::string TotalsCheck(const ReportTotals& t) {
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

ReportRows ChangeRows(const SetChanges& ch) {
  ReportRows t{
      {{"File"}, {"Added", true}, {"Removed", true}, {"Resized", true}, {"Unchanged", true}}, {}};
  for (const FileChange& f : ch.files) {
    t.rows.push_back({{{f.file},
                       {N(f.added), true},
                       {N(f.removed), true},
                       {N(f.resized), true},
                       {N(f.unchanged), true}}});
  }
  for (const std::string& f : ch.newFiles) t.rows.push_back({{{f}, {"new file"}}});
  for (const std::string& f : ch.goneFiles) t.rows.push_back({{{f}, {"no longer written"}}});
  for (const std::string& f : ch.unreadable) {
    t.rows.push_back({{{f}, {"not our drill file: skipped"}}});
  }
  return t;
}

}  // namespace quorvane::exporting
