// Putting back what a run that ended abruptly left in the editor, against
// the in-process stand-in: what the record says is undone once, the one
// message says what was done, a record a live process holds is not touched,
// and a refusal keeps what is still left on the record and names it.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <memory>
#include <set>

#include "export/editor_state/editor_journal.h"
#include "export/editor_state/left_changes.h"
#include "sim/model/sim_application.h"
#include "tests/export/editor_state/journal_test.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

enum class Owner { kEnded, kThisProcess, kLive };

struct LeftCase {
  const char* name;
  Owner owner;
  bool locked;                       // recorded and left so in the editor
  std::optional<std::int16_t> unit;  // recorded; the editor is left in mm
  bool queued = false;
  const char* fault = nullptr;  // the put back call the editor refuses
  LeftState state = LeftState::kPutBack;
  std::string message = {};
  std::int32_t lockDepth = 0;  // afterwards
  std::int16_t leftUnit = host::units::kMils;
  bool recordStays = false;
};

void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.name; }

platform::ProcessStamp StampOf(Owner owner) {
  platform::ProcessStamp me = platform::CurrentProcess();
  switch (owner) {
    case Owner::kEnded:
      // The same id, another start: a process that has gone.
      return {me.id, me.started + 1};
    case Owner::kThisProcess:
      return me;
    case Owner::kLive:
#ifdef _WIN32
      return {};
#else
      return platform::ProcessById(::getppid());
#endif
  }
  return {};
}

class LeftChanges : public JournalTest<LeftCase> {};

TEST_P(LeftChanges, PutsBackWhatTheRecordSaysOnceAndSaysSo) {
  const LeftCase& c = GetParam();
  const platform::ProcessStamp owner = StampOf(c.owner);
  if (c.owner == Owner::kLive && owner.id == 0) GTEST_SKIP() << "no other live process known here";
  if (c.locked) sim->lockserver();
  if (c.unit) sim->ActiveDocument()->setUnit(host::units::kMillimetres);
  JournalRecord record{owner, sim->Identity(), c.unit, c.locked, c.queued};
  ASSERT_TRUE(journal.Create(record));
  if (c.fault) sim->InjectFault({c.fault, 0, 70, "Permission denied", false});

  const LeftOutcome left = PutBackLeftChanges(journal, *sim);

  sim->ClearFaults();
  EXPECT_EQ(left.state, c.state);
  EXPECT_EQ(left.messages,
            c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  EXPECT_EQ(sim->LockDepth(), c.lockDepth);
  EXPECT_EQ(sim->CurrentUnit(), c.leftUnit);
  EXPECT_EQ(journal.Read(record.editor).has_value(), c.recordStays);
}

constexpr std::int16_t kMils = host::units::kMils;
constexpr std::int16_t kMm = host::units::kMillimetres;
const std::string kEnded = " by a run that ended abruptly; Quorvane has ";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, LeftChanges, ::testing::Values(
    LeftCase{"LockedInMillimetres", Owner::kEnded, true, kMils, false, nullptr,
             LeftState::kPutBack,
             "The editor was left locked in millimetres" + kEnded + "put it back in mils and unlocked it."},
    LeftCase{"LockedOnly", Owner::kEnded, true, std::nullopt, false, nullptr,
             LeftState::kPutBack, "The editor was left locked" + kEnded + "unlocked it."},
    // An earlier run of this process whose unlock still waits in its queue:
    // unlocking once more would undo someone else's lock.
    LeftCase{"QueuedUnlockOfThisProcess", Owner::kThisProcess, true, kMils, true, nullptr,
             LeftState::kPutBack,
             "The editor was left in millimetres" + kEnded + "put it back in mils.", 1},
    LeftCase{"HeldByALiveProcess", Owner::kLive, true, kMils, false, nullptr,
             LeftState::kHeld, "", 1, kMm, true},
    LeftCase{"UnlockRefused", Owner::kEnded, true, kMils, false, "Application.unlockserver",
             LeftState::kFailed,
             "The editor was left locked by a run that ended abruptly and could not be unlocked: "
             "Error 70 Permission denied.", 1, kMm, true},
    LeftCase{"UnitRestoreRefused", Owner::kEnded, true, kMils, false, "Document.SetUnit",
             LeftState::kFailed,
             "The editor was left by a run that ended abruptly and could not be switched back "
             "to mils: Error 70 Permission denied.", 0, kMm, true}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// What is struck off stays off: after a refused unit restore, the retry
// switches the unit back without unlocking a second time.
TEST_F(LeftChanges, ARetryAfterARefusalDoesNotUnlockTwice) {
  sim->lockserver();
  sim->ActiveDocument()->setUnit(kMm);
  const JournalRecord record{StampOf(Owner::kEnded), sim->Identity(), kMils, true, false};
  ASSERT_TRUE(journal.Create(record));
  sim->InjectFault({"Document.SetUnit", 0, 70, "Permission denied", false});
  EXPECT_EQ(PutBackLeftChanges(journal, *sim).state, LeftState::kFailed);
  sim->ClearFaults();
  sim->lockserver();  // someone else's lock since

  const LeftOutcome left = PutBackLeftChanges(journal, *sim);

  EXPECT_EQ(left.state, LeftState::kPutBack);
  EXPECT_EQ(left.messages, std::vector<std::string>{"The editor was left in millimetres" + kEnded +
                                                    "put it back in mils."});
  EXPECT_EQ(sim->LockDepth(), 1);
  EXPECT_EQ(sim->CurrentUnit(), kMils);
  EXPECT_FALSE(journal.Read(record.editor));
}

// An editor whose transport can tell which earlier editors have ended.
class KnowingEditor : public sim::SimApplication {
 public:
  std::string Identity() override { return "editor:attached"; }
  bool HasEnded(const std::string& identity) override {
    asked.insert(identity);
    return ended.count(identity) > 0;
  }
  std::set<std::string> ended;
  std::set<std::string> asked;
};

struct OtherRecord {
  const char* editor;
  Owner owner;
  bool editorEnded;
  bool stays;
};

// The records of other editors go only when nobody can ever act on them: the
// editor has ended and no live process holds the record.
TEST(LeftChangesOfOtherEditors, OnlyRecordsOfEndedEditorsNobodyHoldsAreCleared) {
  testsupport::TempFolder boards;
  testsupport::TempFolder folder;
  EditorJournal journal(folder.path());
  KnowingEditor editor;
  editor.OpenBoard(testsupport::WriteSmallBoard(boards));
  const bool liveKnown = StampOf(Owner::kLive).id != 0;
  const std::vector<OtherRecord> others{
      {"editor:ended", Owner::kEnded, true, false},
      {"editor:running", Owner::kEnded, false, true},
      {"editor:ended-held", Owner::kLive, true, true},
      {"editor:ended-of-this-process", Owner::kThisProcess, true, true},
  };
  for (const OtherRecord& o : others) {
    if (o.owner == Owner::kLive && !liveKnown) continue;
    if (o.editorEnded) editor.ended.insert(o.editor);
    ASSERT_TRUE(journal.Create({StampOf(o.owner), o.editor, host::units::kMils, true, false}));
  }
  // The attached editor's own record is put back as always, ended or not.
  editor.ended.insert("editor:attached");
  editor.lockserver();
  ASSERT_TRUE(journal.Create({StampOf(Owner::kEnded), "editor:attached", std::nullopt, true}));

  const LeftOutcome left = PutBackLeftChanges(journal, editor);

  EXPECT_EQ(left.state, LeftState::kPutBack);
  EXPECT_EQ(left.messages,
            std::vector<std::string>{"The editor was left locked" + kEnded + "unlocked it."});
  EXPECT_EQ(editor.LockDepth(), 0) << "no other editor's record was put back on this one";
  EXPECT_FALSE(journal.Read("editor:attached"));
  EXPECT_EQ(editor.asked.count("editor:attached"), 0u);
  for (const OtherRecord& o : others) {
    if (o.owner == Owner::kLive && !liveKnown) continue;
    EXPECT_EQ(journal.Read(o.editor).has_value(), o.stays) << o.editor;
  }
}

}  // namespace
}  // namespace quorvane::exporting
