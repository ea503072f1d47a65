#include "export/report/report_text.h"

#include <algorithm>
#include <vector>

#include "export/report/report_checks.h"
#include "export/report/report_escape.h"

namespace quorvane::exporting {
namespace {

using Row = std::vector<std::string>;

// Rows of words with their columns padded to a common width, so that the
// text reads as a table while each line still splits into the same words.
void AppendTable(std::string& out, const std::vector<Row>& rows) {
  std::vector<std::size_t> widths;
  for (const Row& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += row[c];
      if (c + 1 < row.size()) line.append(widths[c] - row[c].size(), ' ');
    }
    out += line;
    out += '\n';
  }
}

std::string PairList(const std::vector<std::int32_t>& pairs) {
  std::string text;
  for (std::int32_t k : pairs) {
    if (!text.empty()) text += ',';
    text += PairStem(static_cast<std::size_t>(k));
  }
  return text.empty() ? "-" : text;
}

std::string Number(std::int64_t n) { return std::to_string(n); }

}  // namespace

std::string ReportText(const DrillReport& r) {
  std::string out = "# Quorvane drill report\n";
  const RunOptions& o = r.options;
  std::vector<Row> head{
      {"report", "1"},
      {"design", ReportWord(r.designName)},
      {"folder", ReportWord(r.designFolder)},
      {"date", r.date},
      {"layers", Number(static_cast<std::int64_t>(r.layerNames.size()))},
      {"export-folder", ReportWord(o.exportFolder)},
      {"prefix", ReportWord(o.prefix)},
      {"partial-only", o.partialOnly ? "on" : "off"},
      {"partial-limit", NumberText(o.sizeLimit)},
      {"offset-x", NumberText(o.offsetX)},
      {"offset-y", NumberText(o.offsetY)},
      {"attributes", o.attributes ? "on" : "off"},
      {"units", UnitsWord(o.format.units)},
      {"digits", DigitsWord(o.format)},
      {"zeros", ZerosWord(o.format.zeros)},
      {"check-only", r.dryRun ? "on" : "off"},
  };
  if (!r.jobFile.empty()) head.push_back({"job-file", ReportWord(r.jobFile)});
  AppendTable(out, head);

  out += "\n# layer  number  name\n";
  std::vector<Row> rows;
  for (std::size_t i = 0; i < r.layerNames.size(); ++i) {
    rows.push_back(
        {"layer", Number(static_cast<std::int64_t>(i + 1)), ReportWord(r.layerNames[i])});
  }
  AppendTable(out, rows);

  out += "\n# file  pair  state  hits  crossings  tools  name  top-layer  bottom-layer\n";
  out += "# tool  pair  number  size  hits\n";
  // One table for all pairs, so that every file's figures line up.
  rows.clear();
  for (const ReportPair& p : r.pairs) {
    const char* state = p.written ? "written" : r.dryRun ? "check-only" : "not-written";
    rows.push_back({"file", p.stem, state, Number(p.hits), Number(p.crossings),
                    Number(static_cast<std::int64_t>(p.tools.size())), ReportWord(p.fileName),
                    ReportWord(p.topName), ReportWord(p.bottomName)});
    for (const ReportTool& t : p.tools) {
      rows.push_back(
          {"tool", p.stem, "T" + Number(t.number), ReportWord(t.sizeText), Number(t.hits)});
    }
  }
  AppendTable(out, rows);

  out += "\n# span  start  end  vias  pairs\n";
  rows.clear();
  for (const ReportSpan& s : r.spans) {
    rows.push_back(
        {"span", Number(s.startLayer), Number(s.endLayer), Number(s.vias), PairList(s.pairs)});
  }
  AppendTable(out, rows);

  out += "\n# omitted  reason  vias  hits\n";
  if (r.omitted.empty()) out += "# none: every via crossing is in a file\n";
  // There is no reason "unread": a run that cannot read every via writes
  // no file, so it has no report.
  rows.clear();
  for (const ReportOmission& m : r.omitted) {
    out += std::string("# ") + OmitReasonKey(m.reason) + ": " + OmitReasonText(m.reason) + "\n";
    rows.push_back({"omitted", OmitReasonKey(m.reason), Number(m.vias), Number(m.hits)});
  }
  AppendTable(out, rows);

  out += "\n# total  what  count\n";
  const ReportTotals& t = r.totals;
  rows = {{"total", "vias-in-pairs", Number(t.vias)}};
  if (r.viasRead >= 0) rows.push_back({"total", "vias-read", Number(r.viasRead)});
  rows.push_back({"total", "file-hits", Number(t.fileHits)});
  rows.push_back({"total", "via-crossings", Number(t.viaCrossings)});
  AppendTable(out, rows);
  if (t.agree) {
    out += "check  agree\n";
  } else {
    out += "# The files hold " + Number(t.viaCrossings - t.fileHits) +
           " hits fewer than the vias cross pairs; see omitted and file state.\n";
    out += "check  differ  " + Number(t.viaCrossings - t.fileHits) + "\n";
  }

  if (!r.staleFiles.empty()) {
    out += "\n# stale  name: older drill files in the folder that this run did not write\n";
    rows.clear();
    for (const std::string& name : r.staleFiles) rows.push_back({"stale", ReportWord(name)});
    AppendTable(out, rows);
  }
  out += ChecksText(r);
  out += "end\n";
  return out;
}

namespace {

// Non-finite numbers have no JSON form.
std::string JsonNumber(double value) {
  if (value != value || value - value != 0) return "null";
  return NumberText(value);
}

}  // namespace

std::string ReportJson(const DrillReport& r) {
  std::string s;
  // Members of an array, separated.
  auto comma = [&s](bool& first) {
    if (!first) s += ',';
    first = false;
  };
  const RunOptions& o = r.options;
  s += "{\"report\":1,";
  s += "\"design\":" + JsonString(r.designName) + ",";
  s += "\"folder\":" + JsonString(r.designFolder) + ",";
  s += "\"date\":" + JsonString(r.date) + ",";
  s += "\"layers\":[";
  for (std::size_t i = 0; i < r.layerNames.size(); ++i) {
    if (i > 0) s += ',';
    s += "{\"number\":" + std::to_string(i + 1) + ",\"name\":" + JsonString(r.layerNames[i]) + "}";
  }
  s += "],\"options\":{";
  s += "\"exportFolder\":" + JsonString(o.exportFolder) + ",";
  s += "\"prefix\":" + JsonString(o.prefix) + ",";
  s += std::string("\"partialOnly\":") + (o.partialOnly ? "true" : "false") + ",";
  s += "\"partialLimit\":" + JsonNumber(o.sizeLimit) + ",";
  s += "\"offsetX\":" + JsonNumber(o.offsetX) + ",";
  s += "\"offsetY\":" + JsonNumber(o.offsetY) + ",";
  s += std::string("\"attributes\":") + (o.attributes ? "true" : "false") + ",";
  s += std::string("\"format\":{\"units\":\"") + UnitsWord(o.format.units) + "\",\"digits\":\"" +
       DigitsWord(o.format) + "\",\"zeros\":\"" + ZerosWord(o.format.zeros) + "\"}},";
  if (!r.jobFile.empty()) s += "\"jobFile\":" + JsonString(r.jobFile) + ",";
  s += "\"files\":[";
  bool first = true;
  for (const ReportPair& p : r.pairs) {
    comma(first);
    s += "{\"pair\":" + JsonString(p.stem) + ",\"topLayer\":" + std::to_string(p.topLayer) +
         ",\"bottomLayer\":" + std::to_string(p.bottomLayer) +
         ",\"topName\":" + JsonString(p.topName) + ",\"bottomName\":" + JsonString(p.bottomName) +
         ",\"path\":" + JsonString(p.path) + ",\"name\":" + JsonString(p.fileName) +
         ",\"written\":" + (p.written ? "true" : "false") + ",\"hits\":" + std::to_string(p.hits) +
         ",\"crossings\":" + std::to_string(p.crossings) + ",\"tools\":[";
    bool firstTool = true;
    for (const ReportTool& t : p.tools) {
      comma(firstTool);
      s += "{\"number\":" + std::to_string(t.number) + ",\"size\":" + JsonString(t.sizeText) +
           ",\"sizeValue\":" + JsonNumber(t.size) + ",\"hits\":" + std::to_string(t.hits) + "}";
    }
    s += "]}";
  }
  s += "],\"spans\":[";
  first = true;
  for (const ReportSpan& sp : r.spans) {
    comma(first);
    s += "{\"startLayer\":" + std::to_string(sp.startLayer) +
         ",\"endLayer\":" + std::to_string(sp.endLayer) + ",\"vias\":" + std::to_string(sp.vias) +
         ",\"pairs\":[";
    for (std::size_t i = 0; i < sp.pairs.size(); ++i) {
      if (i > 0) s += ',';
      s += JsonString(PairStem(static_cast<std::size_t>(sp.pairs[i])));
    }
    s += "]}";
  }
  s += "],\"omitted\":[";
  first = true;
  for (const ReportOmission& m : r.omitted) {
    comma(first);
    s += "{\"reason\":" + JsonString(OmitReasonKey(m.reason)) +
         ",\"text\":" + JsonString(OmitReasonText(m.reason)) +
         ",\"vias\":" + std::to_string(m.vias) + ",\"hits\":" + std::to_string(m.hits) + "}";
  }
  const ReportTotals& t = r.totals;
  s += "],\"totals\":{\"vias\":" + std::to_string(t.vias) +
       ",\"fileHits\":" + std::to_string(t.fileHits) +
       ",\"viaCrossings\":" + std::to_string(t.viaCrossings) +
       ",\"agree\":" + (t.agree ? "true" : "false") + "},";
  s += "\"viasRead\":" + (r.viasRead >= 0 ? std::to_string(r.viasRead) : std::string("null")) + ",";
  s += "\"extent\":";
  if (r.extent.empty) {
    s += "null";
  } else {
    s += "{\"minX\":" + JsonNumber(r.extent.minX) + ",\"minY\":" + JsonNumber(r.extent.minY) +
         ",\"maxX\":" + JsonNumber(r.extent.maxX) + ",\"maxY\":" + JsonNumber(r.extent.maxY) + "}";
  }
  s += ",\"staleFiles\":[";
  for (std::size_t i = 0; i < r.staleFiles.size(); ++i) {
    if (i > 0) s += ',';
    s += JsonString(r.staleFiles[i]);
  }
  s += "],\"checkOnly\":";
  s += r.dryRun ? "true" : "false";
  s += ChecksJson(r);
  s += "}\n";
  return s;
}

}  // namespace quorvane::exporting
