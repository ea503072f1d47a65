// The window's logic as both windows share it, without a toolkit: what a
// click on Run does while a run is going, and what the window's own close
// control does then, against the in-process stand-in editor.

#include "mainwindow/main_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/editor_state/editor_journal.h"
#include "export/one_run.h"
#include "host/busy_editor.h"
#include "platform/process_stamp.h"
#include "settings/keys.h"
#include "sim/model/sim_application.h"
#include "tests/mainwindow/fake_main_view.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"

namespace quorvane::mainwindow {
namespace {

class NullFileManager : public platform::FileManager {
 public:
  void OpenFolder(const std::string&) override {}
};

class PresenterTest : public ::testing::Test {
 protected:
  PresenterTest() {
    sim::SimOptions options;
    options.camDir = out.path() + "/";
    options.hasCamDir = true;
    editor = std::make_shared<sim::SimApplication>(options);
    editor->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this]() -> std::shared_ptr<host::Application> { return editor; };
    store.values[settings::keys::kFNprefix] = "PVias";
    view.Attach(presenter);
    presenter.StartUp();
  }

  testsupport::TempFolder boards;
  testsupport::TempFolder scratch;
  testsupport::TempFolder out;
  std::shared_ptr<sim::SimApplication> editor;
  host::HostState host;
  quorvane::testsupport::RecordingMessages messages;
  quorvane::testsupport::PointLocale locale;
  quorvane::testsupport::MemoryStore store;
  Services services{messages, locale, store};
  NullFileManager files;
  testsupport::FakeMainView view;
  MainPresenter presenter{view, host, services, WindowPlatform{files, scratch.path() + "/", "/"}};
};

// Report stands for the latest run: offered after a run that wrote files,
// hidden while a run goes and after one that wrote none.
TEST_F(PresenterTest, ReportIsOfferedOnlyAfterARunThatWroteFiles) {
  EXPECT_FALSE(view.reportAvailable);
  presenter.ReportCommand();
  EXPECT_TRUE(view.reports.empty());

  bool shownDuringRun = true;
  view.onEvents = [&] { shownDuringRun = view.reportAvailable; };
  presenter.RunCommand();
  EXPECT_FALSE(shownDuringRun);
  ASSERT_TRUE(view.reportAvailable);
  presenter.ReportCommand();
  ASSERT_EQ(view.reports.size(), 1u);
  const exporting::RunRecord& record = *view.reports[0];
  EXPECT_EQ(record.pairs.size(), 3u);
  EXPECT_EQ(record.filesWritten, 3u);
  EXPECT_EQ(record.fileNames[0], out.path() + "/PVias1-2.drl");

  // Cancelled: nothing written, nothing to report.
  view.onEvents = [&] { presenter.RunCommand(); };
  presenter.RunCommand();
  EXPECT_EQ(view.captions.back(), "Cancelled.");
  EXPECT_FALSE(view.reportAvailable);
  presenter.ReportCommand();
  EXPECT_EQ(view.reports.size(), 1u);
  // The window that has it keeps the earlier run's record.
  EXPECT_EQ(view.reports[0]->pairs.size(), 3u);
}

// Options > Write file attributes: stored at once, read by the next run, and
// a store that refuses it says so in the menu item's name.
TEST_F(PresenterTest, TheAttributesItemIsStoredAtOnceAndRuledTheNextRun) {
  EXPECT_FALSE(view.attributes);
  EXPECT_EQ(store.values.count("x2attributes"), 0u) << "start-up stores nothing";
  view.SetAttributesChecked(true);
  EXPECT_EQ(store.values.at("x2attributes"), "True");
  presenter.RunCommand();
  const std::string first = testsupport::ReadBytes(out.path() + "/PVias1-2.drl");
  EXPECT_TRUE(first.starts_with("M48\r\n; #@! TF.GenerationSoftware,Quorvane,quorvane,1.40\r\n"))
      << first;
  EXPECT_TRUE(std::filesystem::exists(out.path() + "/PViasdrill.gbrjob"));

  store.writeFailure = Failure(70, "Permission denied");
  messages.shown.clear();
  view.SetAttributesChecked(false);
  EXPECT_EQ(messages.shown, std::vector<std::string>{
                                "Error 70 Permission denied in function 'mnuWriteAttributes'."});
}

// A stored limit that gave no number shows 0, which the window's runs use
// without storing it over the user's text; a value typed into the box is
// stored as ever.
TEST_F(PresenterTest, AnUnreadStoredLimitIsNotStoredBackUntilTheUserGivesOne) {
  store.values[settings::keys::kPartialmaxsize] = "a fifth";
  presenter.StartUp();
  ASSERT_EQ(view.Text(Control::txbStackedSizeMax), "0");
  presenter.RunCommand();
  presenter.RunCommand();
  EXPECT_EQ(store.values.at(settings::keys::kPartialmaxsize), "a fifth");
  EXPECT_TRUE(std::filesystem::exists(out.path() + "/PVias1-2.drl"));

  view.SetText(Control::txbStackedSizeMax, "0.25");
  presenter.RunCommand();
  EXPECT_EQ(store.values.at(settings::keys::kPartialmaxsize), "0.25");
  view.SetText(Control::txbStackedSizeMax, "0");
  presenter.RunCommand();
  EXPECT_EQ(store.values.at(settings::keys::kPartialmaxsize), "0");
}

struct StopCase {
  const char* name;
  // What the user does while the run hands the events over; for the close
  // control, whether the window may close then.
  std::function<std::optional<bool>(MainPresenter&)> act;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class PresenterStopTest : public PresenterTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PresenterStopTest, StopsTheRunAtItsNextPollAndKeepsTheWindow) {
  ASSERT_TRUE(messages.shown.empty()) << messages.shown.front();
  int acts = 0;
  std::optional<bool> mayClose;
  view.onEvents = [&] {
    if (acts++ == 0) mayClose = GetParam().act(presenter);
  };

  presenter.RunCommand();

  EXPECT_EQ(acts, 1);
  if (mayClose) {
    EXPECT_FALSE(*mayClose) << "a close during a run is only its Cancel";
  }
  EXPECT_EQ(view.captions.back(), "Cancelled.");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(editor->LockDepth(), 0);
  EXPECT_FALSE(presenter.running());
  EXPECT_EQ(view.ended, 0);
  // Outside a run the close control closes, and a click on Run runs again.
  EXPECT_TRUE(presenter.CloseRequested());
  view.onEvents = nullptr;
  presenter.RunCommand();
  EXPECT_EQ(view.captions.back(), "Completed.");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stops, PresenterStopTest, ::testing::Values(
    StopCase{"RunBecameCancel", [](MainPresenter& p) -> std::optional<bool> {
      p.RunCommand();
      return std::nullopt;
    }},
    StopCase{"CloseControl", [](MainPresenter& p) -> std::optional<bool> {
      return p.CloseRequested();
    }},
    StopCase{"StopSignal", [](MainPresenter& p) -> std::optional<bool> {
      p.StopRun();
      return std::nullopt;
    }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The user's lock as another run holds it, or free, with what the editor
// stood at each time it was taken or given back.
class NotingLock : public RunLock {
 public:
  NotingLock(const sim::SimApplication& editor, bool heldElsewhere)
      : editor_(editor), heldElsewhere_(heldElsewhere) {}
  bool TryLock() override {
    notes.push_back("take, editor locked " + std::to_string(editor_.LockDepth()));
    return !heldElsewhere_;
  }
  void Unlock() override {
    notes.push_back("give back, editor locked " + std::to_string(editor_.LockDepth()));
  }
  std::vector<std::string> notes;

 private:
  const sim::SimApplication& editor_;
  bool heldElsewhere_;
};

std::int64_t EditorCalls(const sim::SimApplication& editor) {
  std::int64_t calls = 0;
  for (const auto& [op, count] : editor.CallCounts()) calls += count;
  return calls;
}

TEST_F(PresenterTest, ARunWhileAnotherHoldsTheLockSaysSoOnceAndAsksTheEditorNothing) {
  NotingLock lock(*editor, true);
  presenter.SetRunLock(&lock);
  messages.shown.clear();
  editor->ResetCallCounts();
  presenter.RunCommand();
  EXPECT_EQ(messages.shown, std::vector<std::string>{exporting::kAnotherRunText});
  EXPECT_EQ(lock.notes, std::vector<std::string>{"take, editor locked 0"});
  EXPECT_EQ(EditorCalls(*editor), 0);
  EXPECT_FALSE(presenter.running());
}

// What an earlier run left is put back inside the lock, and not at all while
// another run holds it: that run is the one to put its editor back, and a
// window coming up beside it has nothing to say about it.
TEST_F(PresenterTest, TheWindowPutsBackWhatARunLeftOnlyInsideTheLock) {
  testsupport::TempFolder records;
  exporting::EditorJournal journal(records.path());
  const platform::ProcessStamp me = platform::CurrentProcess();
  editor->lockserver();
  ASSERT_TRUE(journal.Create({{me.id, me.started + 1}, editor->Identity(), std::nullopt, true}));
  presenter.SetJournal(&journal);
  messages.shown.clear();

  NotingLock held(*editor, true);
  presenter.SetRunLock(&held);
  presenter.RefreshCommand();
  EXPECT_EQ(held.notes, std::vector<std::string>{"take, editor locked 1"});
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_EQ(editor->LockDepth(), 1);
  EXPECT_TRUE(journal.Read(editor->Identity()).has_value());

  NotingLock free(*editor, false);
  presenter.SetRunLock(&free);
  presenter.RefreshCommand();
  EXPECT_EQ(free.notes,
            (std::vector<std::string>{"take, editor locked 1", "give back, editor locked 0"}));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].starts_with("The editor was left locked")) << messages.shown[0];
  EXPECT_FALSE(journal.Read(editor->Identity()).has_value());
}

// Refresh on an editor with a dialog open: the status line says why the
// window waits, once, then shows the summary as an idle editor gives it.
TEST_F(PresenterTest, RefreshOnABusyEditorSaysSoOnceAndShowsTheSummary) {
  host.attach = [this] { return host::WaitWhileBusy(editor, std::chrono::seconds(10)); };
  host.LayoutSession.reset();
  presenter.RefreshCommand();
  const std::vector<std::string> idle = view.captions;
  view.captions.clear();
  editor->SetBusy(2300, "retrylater");

  presenter.RefreshCommand();

  std::vector<std::string> expected{host::kBusyNoticeText};
  expected.push_back(idle.back());
  EXPECT_EQ(view.captions, expected);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quorvane::mainwindow
