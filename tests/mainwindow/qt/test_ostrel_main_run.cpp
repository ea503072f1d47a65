// The export run as the window drives it: clicks on cmdRun, the boxes as the
// run's inputs, Label1 and the buttons as its view.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEvent>
#include <QTest>
#include <filesystem>

#include "mainwindow/qt/ostrel_main.h"
#include "settings/keys.h"
#include "tests/export/run_test_support.h"
#include "tests/mainwindow/qt/window_fixture.h"

namespace quorvane::testsupport {
namespace {

using testsupport::CrLf;
using testsupport::DrillFiles;
using testsupport::kCompletedMessage;

class WindowRunTest : public WindowTest {
 protected:
  WindowRunTest() {
    store.values[settings::keys::kFNprefix] = "PVias";
    StartEditor();
    Open();
  }
  std::string Status() { return Find<QLabel>("Label1")->text().toStdString(); }
  std::string DesignFolder() const { return boards.path() + "/"; }
};

TEST_F(WindowRunTest, WritesTheDrillFilesAndSaysCompleted) {
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{kCompletedMessage});
  EXPECT_EQ(Status(), "Completed.");
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(window->exportFolder(), camDir);
  EXPECT_EQ(store.values.at(settings::keys::kPartialmaxsize), "0");
  EXPECT_FALSE(Find<QLineEdit>("txbStackedSizeMax")->isEnabled());
  EXPECT_EQ(editor->LockDepth(), 0);
}

TEST_F(WindowRunTest, ADesignWithoutViasStillGetsItsFiles) {
  editor->OpenBoard(testsupport::MakeBoard(3, {}), "/b/novias.pcb");
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{"No vias in current design."});
  EXPECT_EQ(Status(), "Completed.");
  EXPECT_EQ(DrillFiles(out.path()).size(), 2u);
  EXPECT_FALSE(Find<QPushButton>("cmdRun")->isEnabled());
}

TEST_F(WindowRunTest, ATwoLayerDesignRunsToItsEndThoughTheSummaryDisablesRun) {
  editor->OpenBoard(testsupport::MakeBoard(2, {{1, 2, 10, 100, 200}}), "/b/two.pcb");
  Click("cmdRun");
  EXPECT_FALSE(Find<QPushButton>("cmdRun")->isEnabled());
  EXPECT_EQ(Shown(), std::vector<std::string>{kCompletedMessage});
  EXPECT_EQ(
      DrillFiles(out.path()),
      (std::map<std::string, std::string>{
          {"PVias1-2.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.254", "X2540Y5080", "M30"})}}));
}

TEST_F(WindowRunTest, NoEditorShowsTheMessageAndTheRefreshButton) {
  editor->InjectFault({"Application.Name", 0, 462, "Gone", false});
  editor.reset();
  Find<QPushButton>("cmdRefresh")->hide();
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{
                         "No Layout session detected. Please check and click 'Refresh'."});
  EXPECT_TRUE(Find<QPushButton>("cmdRefresh")->isVisibleTo(window.get()));
  EXPECT_TRUE(DrillFiles(out.path()).empty());
}

TEST_F(WindowRunTest, AFailedReadBackEndsTheRunWithTwoMessages) {
  editor->InjectFault({"Document.ExportASCII", 0, 1004, "Export refused", false});
  Click("cmdRun");
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Error 1004 Export refused in function 'ReadViaTypes'.",
                                      "Failed to recognize through vias from Layout."}));
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(editor->LockDepth(), 0);
}

// A run that failed once left the status saying how far it had come
// ("Processing 0 of 2."); it now says what ended the run.
class WindowRunFault : public WindowRunTest,
                       public ::testing::WithParamInterface<testsupport::FaultCase> {};

TEST_P(WindowRunFault, TheStatusSaysWhatEndedTheRun) {
  const testsupport::FaultCase& c = GetParam();
  editor->InjectFault(testsupport::FaultRuleOf(c));
  Click("cmdRun");
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().back(), c.lastMessage);
  // What the editor was left in has a box of its own after the run's end;
  // the status keeps what ended the run.
  std::vector<std::string> ending = Shown();
  while (ending.size() > 1 && ending.back().rfind("The editor could not be ", 0) == 0) {
    ending.pop_back();
  }
  EXPECT_EQ(Status(), ending.back().substr(0, ending.back().find('\r')));
}

// The run's faults that end it, at an operation's first call: later calls
// are counted from the run's start, which the window's own summary shifts.
std::vector<testsupport::FaultCase> FailedRunCases() {
  std::vector<testsupport::FaultCase> cases;
  for (const testsupport::FaultCase& c : testsupport::RunFaultCases()) {
    if (!c.emptyFolder && c.after == 0 && c.lastMessage != kCompletedMessage) cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowRunFault, ::testing::ValuesIn(FailedRunCases()),
                         testsupport::FaultCaseName);

TEST_F(WindowRunTest, TheFolderPromptOkFillsTheBoxAndCancelStops) {
  const std::string prompt = "No export folder defined.\r\nClick 'Ok'  to use job file folder '" +
                             DesignFolder() + "' or Cancel.";
  Find<QLineEdit>("txbExportFolder")->clear();
  messages.answerOk = false;
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{prompt});
  EXPECT_EQ(Text("txbExportFolder"), "");
  EXPECT_EQ(Status(), "No export folder defined.");
  EXPECT_TRUE(DrillFiles(DesignFolder()).empty());

  messages.shown.clear();
  messages.answerOk = true;
  Click("cmdRun");
  EXPECT_EQ(Shown(), (std::vector<std::string>{prompt, kCompletedMessage}));
  EXPECT_EQ(Text("txbExportFolder"), DesignFolder());
  EXPECT_EQ(DrillFiles(DesignFolder()), testsupport::SmallBoardDrillFiles());
}

TEST_F(WindowRunTest, ANonNumericLimitStopsTheRunWithTheOptionOff) {
  Find<QLineEdit>("txbStackedSizeMax")->setText("abc");
  Click("cmdRun");
  EXPECT_EQ(Shown(),
            std::vector<std::string>{"The value for 'Partial vias less than' must be numeric."});
  EXPECT_EQ(store.values.count(settings::keys::kPartialmaxsize), 0u);
  EXPECT_FALSE(Find<QLineEdit>("txbStackedSizeMax")->isEnabled());

  Find<QCheckBox>("chkPartialViasOnly")->setChecked(true);
  messages.shown.clear();
  Click("cmdRun");
  EXPECT_TRUE(Find<QLineEdit>("txbStackedSizeMax")->isEnabled());
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(WindowRunTest, AnEmptyOffsetIsTheRunsTypeMismatch) {
  Find<QLineEdit>("TxbOffsetY")->clear();
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Error 13 Type mismatch in 'cmdRun'."});
  EXPECT_EQ(Status(), "Error 13 Type mismatch in 'cmdRun'.");
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(editor->LockDepth(), 0);
}

// Another run of this user holds the lock; counts the tries.
class HeldLock : public RunLock {
 public:
  bool TryLock() override {
    ++tries;
    return false;
  }
  void Unlock() override { ADD_FAILURE() << "unlocked a lock it never took"; }
  int tries = 0;
};

TEST_F(WindowRunTest, ARunWhileAnotherHoldsTheUsersLockTouchesNothing) {
  HeldLock lock;
  window->SetRunLock(&lock);
  Find<QLineEdit>("txbFnamePrefix")->setText("OTHER");
  store.writes.clear();
  Click("cmdRun");
  EXPECT_EQ(lock.tries, 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Another drill export is running."});
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(editor->LockDepth(), 0);
  EXPECT_EQ(Find<QPushButton>("cmdRun")->text().toStdString(), "Run");
}

TEST_F(WindowRunTest, TheFilesAreNamedFromThePrefixBoxNotFromTheStore) {
  Find<QLineEdit>("txbFnamePrefix")->setText("BOX");
  store.values[settings::keys::kFNprefix] = "STORED";  // another run stored its own meanwhile
  Click("cmdRun");
  std::map<std::string, std::string> expected;
  for (const auto& [name, text] : testsupport::SmallBoardDrillFiles()) {
    expected["BOX" + name.substr(std::string("PVias").size())] = text;
  }
  EXPECT_EQ(DrillFiles(out.path()), expected);
}

// Counts what Label1 showed each time it was painted.
class PaintLog : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted.push_back(static_cast<QLabel*>(watched)->text().toStdString());
    }
    return false;
  }
  std::vector<std::string> painted;
};

TEST_F(WindowRunTest, EveryProgressCaptionIsPaintedWhileTheRunHoldsTheWindow) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QCoreApplication::processEvents();
  PaintLog log;
  Find<QLabel>("Label1")->installEventFilter(&log);

  Click("cmdRun");  // no event loop runs until the click has returned

  for (const char* caption : {"Processing 0 of 2.", "Processing 1 of 2.", "Processing 2 of 2."}) {
    EXPECT_NE(std::find(log.painted.begin(), log.painted.end(), caption), log.painted.end())
        << caption;
  }
  Find<QLabel>("Label1")->removeEventFilter(&log);
}

}  // namespace
}  // namespace quorvane::testsupport
