// The editor journal as hostile input: whatever sits in a record's place
// (garbage, nothing, a header alone, a folder, a pipe, a link) is named,
// moved aside for the user and never blocks a run; and a put back the run
// itself could not make is not later blamed on a run that ended abruptly.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "export/editor_state/editor_changes.h"
#include "export/editor_state/editor_journal.h"
#include "export/editor_state/left_changes.h"
#include "host/failure.h"
#include "platform/file_access.h"
#include "sim/model/sim_application.h"
#include "tests/export/editor_state/journal_test.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

struct UnreadableCase {
  const char* name;
  std::function<bool(const std::string& path)> plant;  // false: not possible here
  const char* why;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

bool PlantText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return true;
}

class UnreadableRecord : public JournalTest<UnreadableCase> {
 protected:
  UnreadableRecord() { fs::create_directories(folder.path()); }
  testsupport::TempFolder elsewhere;
};

TEST_P(UnreadableRecord, IsNamedMovedAsideAndNoLongerInTheWay) {
  const UnreadableCase& c = GetParam();
  const std::string path = journal.PathOf(sim->Identity());
  if (!c.plant(path)) GTEST_SKIP() << "cannot be made on this system";
  const fs::file_type planted = fs::symlink_status(path).type();

  // The other editors' records are looked at too, and must not hang on it.
  EXPECT_TRUE(journal.All().empty());
  const LeftOutcome left = PutBackLeftChanges(journal, *sim);

  const std::string aside = path + ".unreadable";
  EXPECT_EQ(left.state, LeftState::kNone);
  EXPECT_EQ(left.messages,
            std::vector<std::string>{"The editor's journal record '" + path + "' cannot be read (" +
                                     c.why + "); Quorvane has moved it to '" + aside +
                                     "' and goes on without it."});
  // Kept as it was, for the user to look at.
  EXPECT_EQ(fs::symlink_status(aside).type(), planted);
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  // The next run can make its record, and is not refused as another run.
  EXPECT_TRUE(journal.Create({platform::CurrentProcess(), sim->Identity(), {}, true}));
  EXPECT_EQ(sim->LockDepth(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, UnreadableRecord, ::testing::Values(
    UnreadableCase{"Garbage", [](const std::string& p) { return PlantText(p, "\x01\xff garbage\n"); },
                   "it is not a record Quorvane wrote"},
    UnreadableCase{"Empty", [](const std::string& p) { return PlantText(p, ""); }, "it is empty"},
    UnreadableCase{"HeaderOnly",
                   [](const std::string& p) { return PlantText(p, "quorvane editor journal 1\n"); },
                   "it is not a record Quorvane wrote"},
    UnreadableCase{"AnotherEditorsRecord", [](const std::string& p) {
                     return PlantText(p, "quorvane editor journal 1\nowner 1 1\neditor other\n");
                   }, "it names another editor"},
    UnreadableCase{"Folder", [](const std::string& p) { return fs::create_directory(p); },
                   "a folder"},
#ifndef _WIN32
    // Opened, it would wait for a writer for ever.
    UnreadableCase{"Pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                   "a pipe"},
    UnreadableCase{"Link", [](const std::string& p) {
                     std::error_code ec;
                     fs::create_symlink("/dev/null", p, ec);
                     return !ec;
                   }, "a link"},
#endif
    UnreadableCase{"LongGarbage", [](const std::string& p) {
                     return PlantText(p, std::string(100000, 'x'));
                   }, "it is not a record Quorvane wrote"}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// A put back the run failed at and said so: the record says it was said, and
// whoever puts the editor back later does not blame a run that ended
// abruptly, in this process or the next.
struct ReportedCase {
  const char* name;
  const char* fault;
  std::string message;
};

void PrintTo(const ReportedCase& c, std::ostream* os) { *os << c.name; }

class ReportedPutBackCase : public JournalTest<ReportedCase> {};

TEST_P(ReportedPutBackCase, IsNotCalledARunThatEndedAbruptly) {
  const ReportedCase& c = GetParam();
  std::vector<std::string> problems;
  {
    EditorChanges changes(*sim, &journal, problems);
    ASSERT_TRUE(changes.Lock());
    changes.SwitchUnit(sim->ActiveDocument(), host::units::kMils, host::units::kMillimetres);
    sim->InjectFault({c.fault, 0, 70, "Permission denied", false});
  }
  sim->ClearFaults();
  ASSERT_EQ(problems.size(), 1u);

  const LeftOutcome left = PutBackLeftChanges(journal, *sim);

  EXPECT_EQ(left.state, LeftState::kPutBack);
  EXPECT_EQ(left.messages, std::vector<std::string>{c.message});
  EXPECT_EQ(sim->LockDepth(), 0);
  EXPECT_EQ(sim->CurrentUnit(), host::units::kMils);
}

const std::string kEarlier = " by an earlier run that could not put it back; Quorvane has ";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, ReportedPutBackCase, ::testing::Values(
    ReportedCase{"UnlockRefused", "Application.unlockserver",
                 "The editor was left locked" + kEarlier + "unlocked it."},
    ReportedCase{"UnitRestoreRefused", "Document.SetUnit",
                 "The editor was left in millimetres" + kEarlier + "put it back in mils."}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Another process reading a record (a run waiting for its helper to take
// the record over reads it every few milliseconds) has it open for a moment.
// On Windows that holds off a rename over it and its removal: the helper's
// take-over failed then, and the helper ended with the editor left locked.
class HeldRecord : public ::testing::Test {
 protected:
  HeldRecord() : journal(folder.path()) {
    EXPECT_TRUE(journal.Create({platform::CurrentProcess(), "editor-1", {}, true}));
  }
  // Open for reading, as EditorJournal::Read opens it.
  std::FILE* Hold() { return platform::OpenFile(journal.PathOf("editor-1"), "rb"); }

  testsupport::TempFolder folder;
  EditorJournal journal;
};

TEST_F(HeldRecord, IsReplacedAndClearedOnceTheReaderLetsGo) {
  const platform::ProcessStamp helper{platform::CurrentProcess().id + 1, 7};
  {
    std::FILE* held = Hold();
    ASSERT_NE(held, nullptr);
    std::thread reader([held] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::fclose(held);
    });
    EXPECT_NO_THROW(journal.Write({helper, "editor-1", host::units::kMils, true, true}));
    reader.join();
  }
  const std::optional<JournalRecord> taken = journal.Read("editor-1");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->owner, helper);
  EXPECT_EQ(taken->unit, host::units::kMils);
  EXPECT_FALSE(fs::exists(journal.PathOf("editor-1") + ".new"));

  std::FILE* held = Hold();
  ASSERT_NE(held, nullptr);
  std::thread reader([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::fclose(held);
  });
  journal.Clear("editor-1");
  reader.join();
  EXPECT_FALSE(fs::exists(journal.PathOf("editor-1")));
}

#ifdef _WIN32
// A reader that never lets go: the write fails as any unwritable record
// does, and the record stays as it was, with nothing of the new one beside.
TEST_F(HeldRecord, HeldPastTheWaitTheWriteFailsAndTheRecordStays) {
  std::FILE* held = Hold();
  ASSERT_NE(held, nullptr);
  try {
    journal.Write({{platform::CurrentProcess().id + 1, 7}, "editor-1", {}, false});
    ADD_FAILURE() << "written over a record held open";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::kPathFileAccess);
  }
  std::fclose(held);
  const std::optional<JournalRecord> kept = journal.Read("editor-1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->owner, platform::CurrentProcess());
  EXPECT_TRUE(kept->locked);
  EXPECT_FALSE(fs::exists(journal.PathOf("editor-1") + ".new"));
}
#endif

}  // namespace
}  // namespace quorvane::exporting
