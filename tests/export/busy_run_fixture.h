#pragma once
// What the tests of a busy editor stand on, on either transport: the one
// board they run on, an attach with a limit to how long a busy editor is
// waited for, the files of an undisturbed run, a run through a busy period
// and the editor found put back after it. The transport's test starts its
// stand-in on the board and says how to attach to it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/editor_state/editor_changes.h"
#include "export/editor_state/editor_journal.h"
#include "export/run.h"
#include "host/automation.h"
#include "host/call_wait.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "sim/model/control.h"
#include "tests/export/busy_view.h"
#include "tests/export/run_test_support.h"

namespace quorvane::testsupport {

// More than one batch of COM proxies (256): a busy time can meet the fetch
// of the second.
inline constexpr std::int32_t kBusyBoardVias = 300;

struct BusyCase {
  const char* name;
  std::int32_t afterVias;  // 0: busy before the run starts
  std::int32_t busyMs;
  const char* kind;
  std::size_t notices;  // two seconds of refusals tell the user once
};

inline std::string BusyCaseName(const ::testing::TestParamInfo<BusyCase>& info) {
  return info.param.name;
}

class BusyRunFixture : public RunFixture {
 protected:
  using Attach = std::function<std::shared_ptr<host::Application>(const host::CallTimeouts&)>;

  explicit BusyRunFixture(Attach attach) : attach_(std::move(attach)) {}

  // The board of every busy test, written into boards; returns its path.
  std::string WriteBusyBoard() {
    sim::GeneratorOptions options;
    options.vias = kBusyBoardVias;
    options.seed = 26;
    const std::string board = boards.File("busy.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    return board;
  }

  // The stand-in's control, once the transport's test has started it.
  virtual sim::Control& SimControl() = 0;

  void AttachWithBusyLimit(int ms) {
    host.LayoutSession.reset();
    host.attach = [attach = attach_, ms] {
      host::CallTimeouts timeouts;
      timeouts.busyMs = ms;
      return attach(timeouts);
    };
  }

  exporting::RunOutcome RunWith(exporting::RunView& runView,
                                exporting::EditorJournal* journal = nullptr) {
    exporting::RunContext context{host, fakes.services, scratch.FolderText(), exportFolder,
                                  viaCount};
    context.journal = journal;
    return exporting::cmdRun(context, inputs, runView);
  }

  // Every test has the same board: its undisturbed run is made once.
  std::map<std::string, std::string> UndisturbedFiles() {
    static std::map<std::string, std::string> files;
    if (!files.empty()) return files;
    TempFolder elsewhere;
    const std::string folder = inputs.exportFolder;
    inputs.exportFolder = elsewhere.FolderText();
    BusyView quiet;
    EXPECT_EQ(RunWith(quiet), exporting::RunOutcome::kCompleted);
    inputs.exportFolder = folder;
    fakes.messages.shown.clear();
    files = DrillFiles(elsewhere.path());
    return files;
  }

  void ExpectEditorPutBack() {
    EXPECT_EQ(SimControl().LockDepth(), 0);
    EXPECT_EQ(SimControl().CurrentUnit(), unit);
  }

  // A run with the editor busy as the case has it: waited for, with the
  // files of an undisturbed run and no read made twice once taken.
  void ExpectBusyPeriodWaitedFor(const BusyCase& c) {
    const std::map<std::string, std::string> expected = UndisturbedFiles();
    ASSERT_FALSE(expected.empty());
    SimControl().ResetCallCounts();
    BusyView busy;
    busy.control = &SimControl();
    busy.kind = c.kind;
    busy.busyAfterVias = c.afterVias;
    busy.busyMs = c.busyMs;
    if (c.afterVias == 0) SimControl().SetBusy(c.busyMs, c.kind);

    EXPECT_EQ(RunWith(busy), exporting::RunOutcome::kCompleted);

    EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{kCompletedMessage});
    EXPECT_EQ(DrillFiles(out.path()), expected);
    EXPECT_EQ(busy.Notices().size(), c.notices);
    for (const char* read : kViaReads) {
      EXPECT_EQ(SimControl().CallCount(read), kBusyBoardVias) << read;
    }
    ExpectEditorPutBack();
  }

  // A view that makes the editor busy for ms once the reading has read vias.
  BusyView BusyAfter(std::int32_t vias, std::int32_t ms) {
    BusyView busy;
    busy.control = &SimControl();
    busy.busyAfterVias = vias;
    busy.busyMs = ms;
    return busy;
  }

  // The editor locked and switched to millimetres, then busy while the
  // changes are put back: the put back waits, and leaves nothing behind.
  void ExpectPutBackWaitedFor(host::Application& app) {
    std::vector<std::string> problems;
    {
      exporting::EditorChanges changes(app, nullptr, problems);
      ASSERT_TRUE(changes.Lock());
      std::shared_ptr<host::Design> design = app.ActiveDocument();
      changes.SwitchUnit(design, design->unit(), host::units::kMillimetres);
      SimControl().SetBusy(1200, "rejected");
      changes.PutBack();
    }
    EXPECT_TRUE(problems.empty());
    ExpectEditorPutBack();
  }

  // Busy with the editor locked and in millimetres from the via afterVias
  // on, a little longer than the run waits: the run ends with nothing
  // written. The put back has a wait of its own, with a pause of a second
  // at most between its tries, and finds the editor free by then.
  void ExpectBusyPastTheLimitEndsTheRun(std::int32_t afterVias) {
    AttachWithBusyLimit(2000);
    BusyView busy = BusyAfter(afterVias, 2600);

    EXPECT_EQ(RunWith(busy), exporting::RunOutcome::kEnded);

    EXPECT_EQ(fakes.messages.shown,
              std::vector<std::string>{
                  "The editor stayed busy for 2 s. Close any dialog open in it and run again."});
    EXPECT_TRUE(DrillFiles(out.path()).empty());
    ExpectEditorPutBack();
  }

  // The unit the editor was in before the test; set once the stand-in runs.
  std::int16_t unit = 0;

 private:
  Attach attach_;
};

}  // namespace quorvane::testsupport
