// The put back helper's patience, against the in-process stand-in: an editor
// that does not answer, cannot be attached, refuses a call or is hidden by
// another editor under its name is tried again until it is put back; only
// the proof that it has gone clears the record unfinished.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/editor_state/editor_journal.h"
#include "export/editor_state/hand_over.h"
#include "host/failure.h"
#include "sim/model/sim_application.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

constexpr std::int16_t kMils = host::units::kMils;
constexpr std::int16_t kMm = host::units::kMillimetres;

class NamedEditor : public sim::SimApplication {
 public:
  explicit NamedEditor(std::string identity) : identity_(std::move(identity)) {}
  std::string Identity() override { return identity_; }

 private:
  std::string identity_;
};

// What one try of the helper meets.
enum class Meets {
  kNoAnswer,       // the call waits out its time
  kAttachFails,    // the attach itself fails (a frozen COM server)
  kAnotherEditor,  // another editor holds the name now
  kUnlockRefused,  // the editor answers and refuses the unlock
  kUnitRefused,    // ... and refuses the unit restore
  kAnAnswer,       // the editor answers and does what it is asked
};

struct HandOverCase {
  const char* name;
  std::vector<Meets> tries;  // the last one repeats
  int goneAfter = -1;        // the editor is proven gone from this ask on; -1 never
  bool putBack = true;
  int othersLocks = 0;  // locks someone else holds meanwhile, to be kept
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOver : public ::testing::TestWithParam<HandOverCase> {
 protected:
  HandOver() : journal(folder.path()) {
    const std::string board = testsupport::WriteSmallBoard(boards);
    editor->OpenBoard(board);
    other->OpenBoard(board);
  }
  testsupport::TempFolder boards;
  testsupport::TempFolder folder;
  EditorJournal journal;
  std::shared_ptr<NamedEditor> editor = std::make_shared<NamedEditor>("editor:recorded");
  std::shared_ptr<NamedEditor> other = std::make_shared<NamedEditor>("editor:another");
};

TEST_P(HandOver, TriesAgainUntilTheEditorIsPutBackOrGone) {
  const HandOverCase& c = GetParam();
  editor->lockserver();
  editor->ActiveDocument()->setUnit(kMm);
  for (int i = 0; i < c.othersLocks; ++i) editor->lockserver();
  const platform::ProcessStamp me = platform::CurrentProcess();
  // Left by a run that has ended; the helper takes it over.
  ASSERT_TRUE(journal.Create({{me.id, me.started + 1}, "editor:recorded", kMils, true, false}));

  std::size_t tries = 0;
  const host::Attacher attach = [&]() -> std::shared_ptr<host::Application> {
    const Meets meets = c.tries[std::min(tries++, c.tries.size() - 1)];
    editor->ClearFaults();
    switch (meets) {
      case Meets::kNoAnswer:
        throw Failure::EditorTimedOut(1500);
      case Meets::kAttachFails:
        throw Failure(err::kAutomationError, "Automation error 0x800706BB");
      case Meets::kAnotherEditor:
        return other;
      case Meets::kUnlockRefused:
        editor->InjectFault({"Application.unlockserver", 0, 70, "Permission denied", false});
        break;
      case Meets::kUnitRefused:
        editor->InjectFault({"Document.SetUnit", 0, 70, "Permission denied", false});
        break;
      case Meets::kAnAnswer:
        break;
    }
    return editor;
  };
  int asked = 0;
  const auto gone = [&] { return c.goneAfter >= 0 && ++asked > c.goneAfter; };

  EXPECT_EQ(
      FinishHandedOver(journal, "editor:recorded", attach, gone, std::chrono::milliseconds(1)), 0);

  EXPECT_FALSE(journal.Read("editor:recorded")) << "the record is gone either way";
  EXPECT_EQ(tries, c.putBack ? c.tries.size() : static_cast<std::size_t>(c.goneAfter + 1));
  EXPECT_EQ(editor->LockDepth(), (c.putBack ? 0 : 1) + c.othersLocks);
  EXPECT_EQ(editor->CurrentUnit(), c.putBack ? kMils : kMm);
  EXPECT_EQ(other->LockDepth(), 0) << "the other editor is left alone";
}

using enum Meets;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Editors, HandOver, ::testing::Values(
    HandOverCase{"FrozenForManyTries", {kNoAnswer, kNoAnswer, kNoAnswer, kNoAnswer, kNoAnswer,
                                        kNoAnswer, kNoAnswer, kNoAnswer, kAnAnswer}},
    HandOverCase{"AttachFailsWhileFrozen", {kAttachFails, kAttachFails, kNoAnswer, kAnAnswer}},
    HandOverCase{"RefusesTheUnlock", {kUnlockRefused, kUnlockRefused, kAnAnswer}},
    // The unlock done on the first try is not made again.
    HandOverCase{"RefusesTheUnitAfterTheUnlock", {kUnitRefused, kUnitRefused, kAnAnswer}, -1,
                 true, 1},
    HandOverCase{"AnotherEditorUnderTheName", {kAnotherEditor, kNoAnswer, kAnAnswer}},
    HandOverCase{"GoneWhileFrozen", {kNoAnswer}, 3, false},
    HandOverCase{"GoneWhileAnotherHoldsTheName", {kAttachFails, kAnotherEditor}, 2, false}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// No record, nothing to wait for: the helper ends without attaching.
TEST(HandOverWithoutRecord, EndsAtOnce) {
  testsupport::TempFolder folder;
  EditorJournal journal(folder.path());
  int tries = 0;
  EXPECT_EQ(FinishHandedOver(
                journal, "editor:recorded",
                [&]() -> std::shared_ptr<host::Application> {
                  ++tries;
                  return nullptr;
                },
                [] { return false; }, std::chrono::milliseconds(1)),
            0);
  EXPECT_EQ(tries, 0);
}

// The waits poll every few dozen milliseconds; the system is asked once,
// and its answer that the editor has ended is passed on.
TEST(AtMostOncePerSecond, AsksTheSystemOnceForManyPolls) {
  int asked = 0;
  std::function<bool()> poll = AtMostOncePerSecond([&asked] {
    ++asked;
    return asked == 1;
  });
  EXPECT_TRUE(poll());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(poll());
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace quorvane::exporting
