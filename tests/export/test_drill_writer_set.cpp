// The drill files as one set when names meet the folder's limits or a rename
// fails part way: what is on the disk afterwards, and what the user is told.

#include <gtest/gtest.h>

#include "export/drill_writer.h"
#include "tests/export/drill_writer_support.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

#ifdef _WIN32
constexpr const char* kNameUnits = "characters";
#else
constexpr const char* kNameUnits = "bytes";
#endif

std::string TooLong(const std::string& name) {
  return "WriteFiles: 75 File name too long: at most 255 " + std::string(kNameUnits) +
         " in this folder (" + name + ")";
}

std::vector<LayerPair> EmptyPairs(std::size_t count) {
  std::vector<LayerPair> pairs;
  for (std::size_t i = 0; i < count; ++i) pairs.push_back(PairOf(static_cast<std::int32_t>(i), {}));
  return pairs;
}

// Drill names that fit, and a job file whose name is past the limit by
// three: once every drill file was replaced before its rename failed.
TEST_F(WriteFilesTest, AJobFileNamePastTheLimitReplacesNoDrillFile) {
  const std::string prefix(246, 'P');
  std::vector<std::string> names;
  for (const std::string& name : NamesFor(3)) {
    names.push_back(folder.FolderText() + prefix + fs::path(name).filename().string());
    WriteBytes(names.back(), "earlier run\r\n");
  }
  const SetFile job{folder.FolderText() + prefix + "drill.gbrjob", "{}"};

  const ReportMark mark(fake.messages);
  const SetWritten written = WriteFiles({EmptyPairs(3), names, {}, job}, fake.services);

  EXPECT_TRUE(mark.ErrorsSince());
  EXPECT_EQ(written.drillFiles, 0u);
  EXPECT_FALSE(written.jobFile);

  EXPECT_EQ(fake.messages.shown, std::vector<std::string>{TooLong(prefix + "drill.gbrjob")});
  for (const std::string& name : names) EXPECT_EQ(ReadBytes(name), "earlier run\r\n");
  EXPECT_EQ(folder.Entries().size(), 3u) << "no temporary left";
}

// The job file is counted apart from the drill files: placed after them,
// it is there only with the whole set.
TEST_F(WriteFilesTest, AJobFileIsPlacedAfterEveryDrillFile) {
  const auto names = NamesFor(2);
  const SetFile job{folder.FolderText() + "drill.gbrjob", "{}"};

  const ReportMark mark(fake.messages);
  const SetWritten written = WriteFiles({EmptyPairs(2), names, {}, job}, fake.services);

  EXPECT_FALSE(mark.ErrorsSince());
  EXPECT_EQ(written.drillFiles, 2u);
  EXPECT_TRUE(written.jobFile);
  EXPECT_EQ(ReadBytes(job.path), "{}");
  EXPECT_EQ(ReadBytes(names[1]), kEmptyFile);
}

// With nothing there before, nothing is said to be left from before.
TEST_F(WriteFilesTest, DrillNamesPastTheLimitWriteNothing) {
  const std::string prefix(250, 'P');
  std::vector<std::string> names;
  for (const std::string& name : NamesFor(2)) {
    names.push_back(folder.FolderText() + prefix + fs::path(name).filename().string());
  }
  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({EmptyPairs(2), names}, fake.services);
  }));
  EXPECT_EQ(fake.messages.shown, std::vector<std::string>{TooLong(prefix + "1-2.drl")});
  EXPECT_TRUE(folder.Entries().empty());
}

// A file taken away after every check passed (here: a folder made in the
// name's place once the set was staged, found when its turn to be placed
// comes) splits the set; the message names what is new, what is old, and
// what is missing, never an old file that was never there.
TEST_F(WriteFilesTest, APlacingFailureNamesOnlyFilesThatWereThereAsLeftFromBefore) {
  const auto names = NamesFor(4);
  for (std::size_t i : {0u, 1u, 3u}) WriteBytes(names[i], "earlier run\r\n");
  const auto takeThird = [&](std::int32_t done, std::int32_t total) {
    if (done == total) fs::create_directories(fs::path(names[2]) / "inside");
  };

  const ReportMark mark(fake.messages);
  const SetWritten written = WriteFiles({EmptyPairs(4), names}, fake.services, takeThird);

  EXPECT_TRUE(mark.ErrorsSince());
  EXPECT_EQ(written.drillFiles, 2u) << "the two renamed before the failure";

  const std::string failure = "WriteFiles: 75 Not a regular file (3-4.drl).";
  EXPECT_EQ(
      fake.messages.shown,
      std::vector<std::string>{failure + " Replaced: 1-2.drl, 2-3.drl. Left from before: 4-5.drl."
                                         " Not written: 3-4.drl."});
  EXPECT_EQ(ReadBytes(names[0]), kEmptyFile);
  EXPECT_EQ(ReadBytes(names[3]), "earlier run\r\n");
}

}  // namespace
}  // namespace quorvane::exporting
