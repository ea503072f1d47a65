// The report windows' tree without a toolkit: the run's lines say what the
// report pages' Run table says, word for word, and each file's row its
// state as the Files table does, for a run that wrote its files, one with
// the attributes and their job file, and a check only.

#include "mainwindow/report_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "export/report/report_rows.h"

namespace quorvane::mainwindow {
namespace {

using exporting::DrillReport;

// Three layers, two pairs, one tool each: enough for every run line and a
// state on more than one file.
DrillReport SmallReport(bool attributes, const std::string& jobFile, bool dryRun) {
  DrillReport r;
  r.designName = "small.pcb";
  r.designFolder = "/jobs/";
  r.date = "2027-01-04T17:00:00Z";
  r.layerNames = {"Top", "Inner", "Bottom"};
  r.options.exportFolder = "/jobs/out/";
  r.options.prefix = "PVias";
  r.options.attributes = attributes;
  r.jobFile = jobFile;
  r.dryRun = dryRun;
  for (std::int32_t k = 0; k < 2; ++k) {
    exporting::ReportPair p;
    p.topLayer = k + 1;
    p.bottomLayer = k + 2;
    p.stem = exporting::PairStem(static_cast<std::size_t>(k));
    p.topName = r.layerNames[static_cast<std::size_t>(k)];
    p.bottomName = r.layerNames[static_cast<std::size_t>(k + 1)];
    p.fileName = "PVias" + p.stem + ".drl";
    p.path = r.options.exportFolder + p.fileName;
    p.written = !dryRun;
    p.hits = 3;
    p.tools = {{1, "0.300", 0.3, 3}};
    r.pairs.push_back(p);
  }
  return r;
}

struct Case {
  const char* name;
  bool attributes;
  const char* jobFile;
  bool dryRun;
  std::vector<std::string> said;    // lines under Run, as the one-column tree shows them
  std::vector<std::string> unsaid;  // items under Run that are not there
  std::string state;                // after each file's name
};

// clang-format off
const Case kCases[] = {
    {"Written", false, "", false,
     {"Electrical layers  (3)", "Drill file format  3.3 metric, absolute, leading zeros omitted",
      "File attributes  off"},
     {"Check only", "Job file"}, ""},
    {"AttributesWithJobFile", true, "PViasdrill.gbrjob", false,
     {"File attributes  on", "Job file  PViasdrill.gbrjob"}, {"Check only"}, ""},
    {"CheckOnly", false, "", true,
     {"File attributes  off", "Check only  on"}, {"Job file"}, " (check only)"},
};
// clang-format on

class ReportTree : public ::testing::TestWithParam<Case> {};

TEST_P(ReportTree, RunLinesAndFileStatesAreThePagesWords) {
  const Case& c = GetParam();
  const DrillReport r = SmallReport(c.attributes, c.jobFile, c.dryRun);
  const std::vector<ReportRow> rows = ReportRows(r);
  ASSERT_GT(rows.size(), static_cast<std::size_t>(kFilesSection));
  ASSERT_EQ(rows[0].item, "Run");

  std::vector<std::string> lines;
  for (const ReportRow& row : rows[0].children) lines.push_back(ReportRowLine(row));
  for (const std::string& line : c.said) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  for (const std::string& item : c.unsaid) {
    for (const ReportRow& row : rows[0].children) EXPECT_NE(row.item, item);
  }

  // The pages' Run table, row for row, in the same order.
  const exporting::ReportSection run = exporting::ReportSections(r).front();
  ASSERT_EQ(run.id, "run");
  const auto& table = std::get<exporting::ReportTable>(run.blocks.front()).rows.rows;
  ASSERT_EQ(rows[0].children.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ReportRow& row = rows[0].children[i];
    EXPECT_EQ(row.item, table[i].cells[0].text);
    EXPECT_EQ(row.count.empty() ? row.details : row.count, table[i].cells[1].text) << row.item;
  }

  const ReportRow& files = rows[kFilesSection];
  ASSERT_EQ(files.children.size(), r.pairs.size());
  for (std::size_t k = 0; k < r.pairs.size(); ++k) {
    EXPECT_EQ(files.children[k].details, r.pairs[k].fileName + c.state);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ReportTree, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvane::mainwindow
