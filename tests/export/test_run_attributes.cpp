// The run with Options > Write file attributes on: each drill file names its
// span, generator, date and origin after M48, a job file lists the set, and
// nothing of it reaches a run with the option off.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>

#include "export/job_file.h"
#include "export/report/drill_report.h"
#include "export/report/report_text.h"
#include "export/run.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

using testsupport::CrLf;
using testsupport::DrillFiles;
using testsupport::kCompletedMessage;
namespace fs = std::filesystem;

constexpr const char* kJobFile = "PViasdrill.gbrjob";

class RunAttributesTest : public testsupport::RunFixture {
 protected:
  RunAttributesTest() : sim(std::make_shared<sim::SimApplication>()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this] { return std::shared_ptr<host::Application>(sim); };
    inputs.attributes = true;
  }

  std::string Read(const std::string& name) const {
    return testsupport::ReadBytes(out.path() + "/" + name);
  }
  bool InOut(const std::string& name) const { return fs::exists(out.path() + "/" + name); }

  std::shared_ptr<sim::SimApplication> sim;
};

// The date line of a file, checked for its form and cut out, so that the
// rest compares whole.
std::string WithoutDate(const std::string& file, std::string& date) {
  static const std::regex line("; #@! TF\\.CreationDate,([^\\r]*)\\r\\n");
  std::smatch m;
  if (!std::regex_search(file, m, line)) return file;
  date = m[1];
  return m.prefix().str() + m.suffix().str();
}

TEST_F(RunAttributesTest, EachFileCarriesItsSpanAfterM48AndTheJobListsThemAll) {
  RunRecord record;
  EXPECT_EQ(Run(), RunOutcome::kCompleted);

  const std::string lead = "; #@! TF.GenerationSoftware,Quorvane,quorvane,1.40";
  const std::string origin = "; #@! TF.SameCoordinates,small.asc";
  const std::map<std::string, std::string> expected{
      {"PVias1-2.drl", CrLf({"M48", lead.c_str(), "; #@! TF.FileFunction,Plated,1,2,Blind",
                             origin.c_str(), "METRIC,TZ", "%", "T1C0.2032", "X-6363Y7620",
                             "X38100Y-3175", "T2C0.3048", "X25400Y50800", "M30"})},
      {"PVias2-3.drl",
       CrLf({"M48", lead.c_str(), "; #@! TF.FileFunction,Plated,2,3,Buried", origin.c_str(),
             "METRIC,TZ", "%", "T1C0.1524", "X38100Y-3175", "T2C0.3048", "X25400Y50800", "M30"})},
      {"PVias3-4.drl",
       CrLf({"M48", lead.c_str(), "; #@! TF.FileFunction,Plated,3,4,Blind", origin.c_str(),
             "METRIC,TZ", "%", "T1C0.3048", "X25400Y50800", "M30"})},
  };
  const std::regex isoWithOffset("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d");
  std::set<std::string> dates;
  for (const auto& [name, bytes] : DrillFiles(out.path())) {
    std::string date;
    EXPECT_EQ(WithoutDate(bytes, date), expected.at(name)) << name;
    EXPECT_TRUE(std::regex_match(date, isoWithOffset)) << name << ": " << date;
    dates.insert(date);
  }
  EXPECT_EQ(dates.size(), 1u) << "one run, one date";

  const std::string job = Read(kJobFile);
  EXPECT_NE(job.find("\"CreationDate\": \"" + *dates.begin() + "\""), std::string::npos);
  for (const char* entry : {"\"Path\": \"PVias1-2.drl\",\n      \"FileFunction\": "
                            "\"Plated,1,2,Blind\"",
                            "\"Path\": \"PVias2-3.drl\",\n      \"FileFunction\": "
                            "\"Plated,2,3,Buried\"",
                            "\"Path\": \"PVias3-4.drl\",\n      \"FileFunction\": "
                            "\"Plated,3,4,Blind\"",
                            "\"Name\": \"small.asc\"", "\"LayerNumber\": 4"}) {
    EXPECT_NE(job.find(entry), std::string::npos) << entry << "\n" << job;
  }
  // No thickness is known, so no stack-up is claimed; the project is the
  // design file's.
  EXPECT_EQ(job.find("MaterialStackup"), std::string::npos) << job;
  EXPECT_NE(job.find("\"GUID\": \"" + ProjectGuid(sim->ActiveDocument()->FullName()) + "\""),
            std::string::npos)
      << job;
  EXPECT_EQ(fakes.messages.shown,
            std::vector<std::string>{std::string(kCompletedMessage) + "\r\nJob file: " + kJobFile});
}

TEST_F(RunAttributesTest, TheReportSaysSoAndNamesTheJobFile) {
  RunRecord record;
  exporting::RunContext context{host, fakes.services, scratch.path() + "/", exportFolder, viaCount};
  context.record = &record;
  ASSERT_EQ(cmdRun(context, inputs, view), RunOutcome::kCompleted);
  EXPECT_TRUE(record.options.attributes);
  EXPECT_EQ(record.jobFile, out.path() + "/" + kJobFile);
  const std::string text = ReportText(BuildDrillReport(record));
  EXPECT_NE(text.find("\nattributes     on\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\njob-file       PViasdrill.gbrjob\n"), std::string::npos) << text;

  inputs.attributes = false;
  ASSERT_EQ(cmdRun(context, inputs, view), RunOutcome::kCompleted);
  const std::string off = ReportText(BuildDrillReport(record));
  EXPECT_NE(off.find("\nattributes     off\n"), std::string::npos) << off;
  EXPECT_EQ(off.find("job-file"), std::string::npos) << off;
}

TEST_F(RunAttributesTest, WithTheOptionOffNoFileChangesAndNoJobIsWritten) {
  inputs.attributes = false;
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_FALSE(InOut(kJobFile));
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{kCompletedMessage});
}

// An older run's job file lists another set: named as older unless this
// run wrote its own in its place.
TEST_F(RunAttributesTest, TheStaleFilesNoticeNamesAJobFileThisRunDidNotWrite) {
  for (bool attributes : {true, false}) {
    SCOPED_TRACE(attributes);
    fakes.messages.shown.clear();
    // An older run's job file and a drill file of a pair this design has not.
    testsupport::WriteBytes(out.path() + "/" + kJobFile, "{}");
    testsupport::WriteBytes(out.path() + "/PVias4-5.drl", "M48\r\nM30\r\n");
    inputs.attributes = attributes;
    EXPECT_EQ(Run(), RunOutcome::kCompleted);
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0],
              attributes ? "Older drill files not written by this run: PVias4-5.drl"
                         : "Older drill files not written by this run: PVias4-5.drl, "
                           "PViasdrill.gbrjob");
  }
}

// The job file is one file of the set: one that cannot be put in place keeps
// the older drill files too, as any file of the set would.
TEST_F(RunAttributesTest, AJobFileThatCannotBeWrittenKeepsTheWholeOldSet) {
  testsupport::WriteBytes(out.path() + "/PVias1-2.drl", "old");
  fs::create_directory(out.path() + "/" + kJobFile);
  EXPECT_EQ(Run(), RunOutcome::kCompletedWithErrors);
  ASSERT_EQ(fakes.messages.shown.size(), 2u);
  EXPECT_EQ(fakes.messages.shown[0].rfind("WriteFiles: ", 0), 0u) << fakes.messages.shown[0];
  EXPECT_NE(fakes.messages.shown[0].find("(PViasdrill.gbrjob)"), std::string::npos)
      << fakes.messages.shown[0];
  EXPECT_EQ(fakes.messages.shown[1], "Export finished with errors. No drill file was replaced.");
  EXPECT_EQ(DrillFiles(out.path()), (std::map<std::string, std::string>{{"PVias1-2.drl", "old"}}));
}

TEST_F(RunAttributesTest, ADrillFileThatCannotBeWrittenLeavesNoJobFile) {
  fs::create_directory(out.path() + "/PVias2-3.drl");
  EXPECT_EQ(Run(), RunOutcome::kCompletedWithErrors);
  EXPECT_FALSE(InOut(kJobFile));
  ASSERT_FALSE(fakes.messages.shown.empty());
  EXPECT_EQ(fakes.messages.shown[0].rfind("WriteFiles: ", 0), 0u) << fakes.messages.shown[0];
}

}  // namespace
}  // namespace quorvane::exporting
