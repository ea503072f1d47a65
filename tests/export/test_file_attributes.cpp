// The file attributes and the job file as texts: which span type each pair
// gets, what is escaped, the date with its offset, the lines the writer puts
// after M48 and the job file's document.

#include "export/file_attributes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>

#include "export/drill_tools.h"
#include "export/job_file.h"
#include "tests/export/drill_writer_support.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

using namespace std::chrono;

struct SpanCase {
  std::size_t index;
  std::size_t pairs;
  const char* function;
};

class FileFunctionCase : public ::testing::TestWithParam<SpanCase> {};

TEST_P(FileFunctionCase, NamesThePairsLayersAndType) {
  EXPECT_EQ(PairFileFunction(GetParam().index, GetParam().pairs), GetParam().function);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FileFunctionCase, ::testing::Values(
    SpanCase{0, 1, "Plated,1,2,PTH"},      // the only pair of a two-layer board
    SpanCase{0, 2, "Plated,1,2,Blind"},    // three layers: both pairs touch an outer layer
    SpanCase{1, 2, "Plated,2,3,Blind"},
    SpanCase{0, 7, "Plated,1,2,Blind"},
    SpanCase{1, 7, "Plated,2,3,Buried"},
    SpanCase{5, 7, "Plated,6,7,Buried"},
    SpanCase{6, 7, "Plated,7,8,Blind"},
    SpanCase{10, 11, "Plated,11,12,Blind"}));
// clang-format on

TEST(AttributeField, EscapesWhatWouldEndTheFieldOrTheLineAndNothingElse) {
  EXPECT_EQ(AttributeField("Board A-1 (rev.2) \xC3\xBC.pcb"), "Board A-1 (rev.2) \xC3\xBC.pcb");
  EXPECT_EQ(AttributeField("a,b*c%d\\e\r\nf\tg"),
            "a\\u002Cb\\u002Ac\\u0025d\\u005Ce\\u000D\\u000Af\\u0009g");
  EXPECT_EQ(AttributeField(""), "");
}

TEST(IsoWithOffset, WritesTheLocalClockAndItsOffset) {
  const sys_seconds t = sys_days{2026y / December / 25} + hours(12) + minutes(4) + seconds(30);
  EXPECT_EQ(IsoWithOffset(t, 0), "2026-12-25T12:04:30+00:00");
  EXPECT_EQ(IsoWithOffset(t, 60), "2026-12-25T13:04:30+01:00");
  EXPECT_EQ(IsoWithOffset(t, -330), "2026-12-25T06:34:30-05:30");
  // Over midnight and the year's end.
  EXPECT_EQ(IsoWithOffset(sys_days{2026y / December / 31} + hours(23) + minutes(30), 90),
            "2027-01-01T01:00:00+01:30");
  // Parts of a second are dropped, never rounded up.
  EXPECT_EQ(IsoWithOffset(system_clock::time_point(t) + milliseconds(999), 0),
            "2026-12-25T12:04:30+00:00");
}

TEST(IsoWithOffset, TheLocalOffsetGivesTheLocalClock) {
  const auto now = floor<seconds>(system_clock::now());
  const std::time_t t = system_clock::to_time_t(now);
  char local[32];
  std::strftime(local, sizeof local, "%Y-%m-%dT%H:%M:%S", std::localtime(&t));
  const std::string text = IsoWithOffset(now, LocalOffsetMinutes(now));
  EXPECT_EQ(text.substr(0, 19), local);
  const int offset = LocalOffsetMinutes(now);
  EXPECT_GE(offset, -14 * 60);
  EXPECT_LE(offset, 14 * 60);
}

TEST(DrillAttributes, GoRightAfterM48AndLeaveTheRestAsItWas) {
  testsupport::TempFolder folder;
  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs{testsupport::PairOf(0, {testsupport::At(0.5, -0.25, 0.2)}),
                               testsupport::PairOf(1, {testsupport::At(0.5, -0.25, 0.2)})};
  std::vector<std::string> names;
  ASSERT_TRUE(GenerateFilenames(pairs, folder.FolderText(), "PVias", fake.services, names));
  ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  const RunAttributes run{"2026-12-25T13:04:30+01:00", "Main, rev*B.pcb"};
  const std::vector<std::string> lines{DrillAttributeLines(run, 0, 2),
                                       DrillAttributeLines(run, 1, 2)};
  EXPECT_EQ(lines[0],
            "; #@! TF.GenerationSoftware,Quorvane,quorvane,1.40\r\n"
            "; #@! TF.CreationDate,2026-12-25T13:04:30+01:00\r\n"
            "; #@! TF.FileFunction,Plated,1,2,Blind\r\n"
            "; #@! TF.SameCoordinates,Main\\u002C rev\\u002AB.pcb\r\n");
  ASSERT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names, lines}, fake.services);
  }));
  const std::string body = "METRIC,TZ\r\n%\r\nT1C0.2\r\nX500Y-250\r\nM30\r\n";
  EXPECT_EQ(testsupport::ReadBytes(names[0]), "M48\r\n" + lines[0] + body);
  EXPECT_EQ(testsupport::ReadBytes(names[1]), "M48\r\n" + lines[1] + body);

  // Without lines the writer writes what it always did.
  ASSERT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));
  EXPECT_EQ(testsupport::ReadBytes(names[0]), "M48\r\n" + body);
}

TEST(JobFile, IsOneDocumentWithEveryFileOnceAndTheDesignTextsEscaped) {
  JobFile job;
  job.run = {"2026-12-25T13:04:30+01:00", "say \"hi\"\\board"};
  job.layerNames = {"Top", "In\"1", "Bottom"};
  job.fileNames = {"PVias1-2.drl", "PVias2-3.drl"};
  job.drawingPaths = {"maps/PVias1-2-map.gbr", "maps/PVias2-3-map.gbr"};
  job.projectGuid = "0e0b8cb0-9a1f-4c4e-8f31-6a2b7f1c2d3e";
  job.revision = "2026-12-24T09:00:00Z";
  EXPECT_EQ(JobFileName("PVias"), "PViasdrill.gbrjob");
  EXPECT_EQ(JobFileText(job), R"({
  "Header": {
    "GenerationSoftware": {
      "Vendor": "Quorvane",
      "Application": "quorvane",
      "Version": "1.40"
    },
    "CreationDate": "2026-12-25T13:04:30+01:00"
  },
  "GeneralSpecs": {
    "ProjectId": {
      "Name": "say \"hi\"\\board",
      "GUID": "0e0b8cb0-9a1f-4c4e-8f31-6a2b7f1c2d3e",
      "Revision": "2026-12-24T09:00:00Z"
    },
    "LayerNumber": 3
  },
  "FilesAttributes": [
    {
      "Path": "PVias1-2.drl",
      "FileFunction": "Plated,1,2,Blind",
      "FilePolarity": "Positive"
    },
    {
      "Path": "PVias2-3.drl",
      "FileFunction": "Plated,2,3,Blind",
      "FilePolarity": "Positive"
    },
    {
      "Path": "maps/PVias1-2-map.gbr",
      "FileFunction": "Drillmap",
      "FilePolarity": "Positive"
    },
    {
      "Path": "maps/PVias2-3-map.gbr",
      "FileFunction": "Drillmap",
      "FilePolarity": "Positive"
    }
  ]
}
)");
}

// One design file, one project, whatever the run; another file, another.
TEST(JobFile, TheProjectsGuidIsAVersion4GuidStableForTheDesignFile) {
  const std::regex version4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::string a = ProjectGuid("/jobs/board.pcb");
  EXPECT_TRUE(std::regex_match(a, version4)) << a;
  EXPECT_EQ(ProjectGuid("/jobs/board.pcb"), a);
  EXPECT_NE(ProjectGuid("/jobs/board2.pcb"), a);
  EXPECT_NE(ProjectGuid("/other/board.pcb"), a);
  EXPECT_TRUE(std::regex_match(ProjectGuid(""), version4));
}

TEST(JobFile, TheRevisionIsTheDesignFilesLastChange) {
  testsupport::TempFolder folder;
  const std::string design = folder.File("board.pcb");
  testsupport::WriteBytes(design, "design");
  using namespace std::chrono;
  const sys_seconds changed{sys_days{year{2026} / 12 / 24} + hours{9}};
  std::filesystem::last_write_time(design, file_clock::from_sys(changed));
  EXPECT_EQ(DesignRevision(design), "2026-12-24T09:00:00Z");
  EXPECT_EQ(DesignRevision(folder.File("missing.pcb")), "");
  EXPECT_EQ(DesignRevision(""), "");
}

// The drawings are named from the job file's folder, "/" between folders.
TEST(JobFile, ListsTheRunsDrawingsFromItsOwnFolder) {
  testsupport::TempFolder out;
  const std::string folder = out.FolderText();
  const std::vector<std::string> names{folder + "P1-2.drl", folder + "P2-3.drl"};
  const JobFile beside = RunJobFile({"d", "n"}, {"A", "B", "C"}, names, folder, folder);
  EXPECT_EQ(beside.drawingPaths, (std::vector<std::string>{"P1-2-map.gbr", "P2-3-map.gbr"}));
  const JobFile below = RunJobFile({"d", "n"}, {"A", "B", "C"}, names, folder, folder + "maps");
  EXPECT_EQ(below.drawingPaths,
            (std::vector<std::string>{"maps/P1-2-map.gbr", "maps/P2-3-map.gbr"}));
  const JobFile none = RunJobFile({"d", "n"}, {"A", "B", "C"}, names, folder, "");
  EXPECT_TRUE(none.drawingPaths.empty());
  EXPECT_EQ(JobFileText(none).find("Drillmap"), std::string::npos);
}

TEST(JobFile, ATwoLayerBoardsOnlyFileIsPlatedThrough) {
  JobFile job;
  job.layerNames = {"Top", "Bottom"};
  job.fileNames = {"PVias1-2.drl"};
  EXPECT_NE(JobFileText(job).find("\"FileFunction\": \"Plated,1,2,PTH\""), std::string::npos);
}

}  // namespace
}  // namespace quorvane::exporting
