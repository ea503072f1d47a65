// A long run in the window against layout-sim on the suite's own bus: the
// progress bar counts while the window keeps being painted, and Cancel (or
// closing the window) ends the run with the editor as it was and no file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <iostream>
#include <set>

#include "host/busy_wait.h"
#include "host/call_wait.h"
#include "mainwindow/qt/ostrel_main.h"
#include "platform/dbus/editor.h"
#include "settings/keys.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/export/run_test_support.h"
#include "tests/mainwindow/qt/window_fixture.h"
#include "tests/support/control_client.h"
#include "tests/support/label_paints_qt.h"
#include "tests/support/sim_process.h"

namespace quorvane::testsupport {
namespace {

// Enough vias that reading them over the bus takes seconds, so the run is
// still reading when the test presses Cancel.
constexpr std::int32_t kVias = 4000;
// Vias read before the test steps in.
constexpr int kCancelAfter = 150;
// Every call's own limit in the tests that stop a wait on a frozen editor.
constexpr int kCallLimitMs = 60000;

// A six-layer board in mils of kVias vias, written into folder; its path.
std::string WriteLongBoard(const TempFolder& folder) {
  sim::GeneratorOptions options;
  options.layers = 6;
  options.vias = kVias;
  options.seed = 7;
  options.units = sim::FileUnits::Mils;
  const std::string path = folder.File("long.asc");
  sim::WriteBoard(sim::GenerateBoard(options), path);
  return path;
}

// Notes what a widget showed each time it was painted.
class PaintLog : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      values.insert(static_cast<QProgressBar*>(watched)->value());
    }
    return false;
  }
  std::set<int> values;
};

struct StopCase {
  const char* name;
  // What the user does once the run has read kCancelAfter vias.
  std::function<void(mainwindow::OstrelMain&)> stop;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class WindowBusRunTest : public WindowTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  WindowBusRunTest() {
    sim.Start({.board = WriteLongBoard(boards), .camDir = camDir});
    host.attach = [] { return platform::AttachDbusEditor(); };
    store.values[settings::keys::kFNprefix] = "PVias";
  }
  testsupport::SimProcess sim;
};

TEST_P(WindowBusRunTest, TheProgressCountsAndStoppingLeavesTheEditorAsItWas) {
  testsupport::ControlClient control;
  const std::int16_t unit = control.CurrentUnit();
  Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  auto* progress = Find<QProgressBar>("runProgress");
  auto* run = Find<QPushButton>("cmdRun");
  PaintLog painted;
  progress->installEventFilter(&painted);

  // Seen at the moment the user steps in, from inside the run.
  QString runCaption;
  bool inputsLocked = false;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  int maximum = 0;
  bool asked = false;
  QObject::connect(progress, &QProgressBar::valueChanged, window.get(), [&](int value) {
    if (asked || value < kCancelAfter) return;
    asked = true;
    runCaption = run->text();
    inputsLocked = !Find<QWidget>("txbFnamePrefix")->isEnabled() &&
                   !Find<QWidget>("cmdClose")->isEnabled() && run->isEnabled();
    cursor = window->cursor().shape();
    maximum = progress->maximum();
    // Queued, as a user's click is: it reaches the window only through the
    // events the run hands over.
    QTimer::singleShot(0, window.get(), [this] { GetParam().stop(*window); });
  });

  Click("cmdRun");  // returns once the run has ended

  ASSERT_TRUE(asked) << "the progress never reached " << kCancelAfter;
  EXPECT_EQ(runCaption.toStdString(), "Cancel");
  EXPECT_TRUE(inputsLocked);
  EXPECT_EQ(cursor, Qt::WaitCursor);
  EXPECT_EQ(maximum, kVias);
  // Painted while the run held the thread, at more than one count.
  EXPECT_GE(painted.values.size(), 2u);

  EXPECT_EQ(Find<QLabel>("Label1")->text().toStdString(), "Cancelled.");
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
  EXPECT_EQ(control.LockDepth(), 0);
  EXPECT_EQ(control.CurrentUnit(), unit);
  EXPECT_EQ(control.HandleCount(), 0u);

  // The window is the user's again.
  EXPECT_EQ(run->text().toStdString(), "Run");
  EXPECT_TRUE(Find<QWidget>("txbFnamePrefix")->isEnabled());
  EXPECT_FALSE(progress->isVisibleTo(window.get()));
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(window->isVisible());  // a close during a run is only its Cancel
  progress->removeEventFilter(&painted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stops, WindowBusRunTest, ::testing::Values(
    StopCase{"Cancel", [](mainwindow::OstrelMain& w) {
      QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdRun")), Qt::LeftButton);
    }},
    StopCase{"ClosingTheWindow", [](mainwindow::OstrelMain& w) { w.close(); }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Cancel while the editor does not answer at all: the call waited for is
// given up on, not waited out, and the editor, once it wakes, finds the
// unlock and its own unit queued for it.
TEST_F(WindowTest, CancelEndsARunOnAFrozenEditorWithoutWaitingOutTheCall) {
  testsupport::SimProcess sim({.board = WriteLongBoard(boards), .camDir = camDir});
  host.attach = [] {
    return platform::AttachDbusEditor(host::CallTimeouts::Uniform(kCallLimitMs));
  };
  store.values[settings::keys::kFNprefix] = "PVias";
  testsupport::ControlClient control;
  Open();
  auto* progress = Find<QProgressBar>("runProgress");
  bool frozen = false;
  std::chrono::steady_clock::time_point cancelled;
  QObject::connect(progress, &QProgressBar::valueChanged, window.get(), [&](int value) {
    if (frozen || value < kCancelAfter) return;
    frozen = true;
    sim.Freeze();
    QTimer::singleShot(1000, window.get(), [&] {
      cancelled = std::chrono::steady_clock::now();
      QTest::mouseClick(Find<QPushButton>("cmdRun"), Qt::LeftButton);
    });
  });

  Click("cmdRun");  // returns once the run has ended
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - cancelled)
                      .count();

  ASSERT_TRUE(frozen);
  // Waited out, the call would end the run a minute after the freeze; given
  // up, it ends within a poll of the click, on a loaded machine well inside
  // half of that.
  EXPECT_LT(ms, kCallLimitMs / 2) << "the run ended " << ms << " ms after Cancel";
  std::cout << "the run ended " << ms << " ms after Cancel\n";
  EXPECT_EQ(Find<QLabel>("Label1")->text().toStdString(), "Cancelled.");
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  sim.Thaw();
  EXPECT_TRUE(QTest::qWaitFor([&] { return control.LockDepth() == 0; }, 10000));
  EXPECT_EQ(control.CurrentUnit(), 2);
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
}

// A stop (the program's signal scope asked) while Refresh or Browse waits on
// a frozen editor gives the call up instead of waiting out its minute, and
// attaches nothing afresh to wait on once more.
struct CommandCase {
  const char* name;
  const char* button;
  const char* message;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class StopWhileACommandWaits : public WindowTest,
                               public ::testing::WithParamInterface<CommandCase> {};

TEST_P(StopWhileACommandWaits, GivesTheCallUpBeforeItsLimit) {
  testsupport::SimProcess sim({.board = board, .camDir = camDir});
  host.attach = [] {
    return platform::AttachDbusEditor(host::CallTimeouts::Uniform(kCallLimitMs));
  };
  Open();
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  bool stop = false;
  host::GiveUpScope program([&stop] { return stop; });
  sim.Freeze();
  QTimer::singleShot(300, window.get(), [&stop] { stop = true; });
  const auto clicked = std::chrono::steady_clock::now();

  Click(GetParam().button);

  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - clicked)
                      .count();
  sim.Thaw();
  EXPECT_LT(ms, kCallLimitMs / 2) << GetParam().button << " returned " << ms
                                  << " ms after the click";
  EXPECT_EQ(Shown(), std::vector<std::string>{GetParam().message});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, StopWhileACommandWaits, ::testing::Values(
    CommandCase{"Refresh", "cmdRefresh", "No Layout session detected."},
    CommandCase{"Browse", "cmdBrowse",
                "Error 462 The call to the editor was given up in function 'cmdBrowse'."}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The via setup dialog loads before it is shown: a wait for a busy editor
// then is said in this window's status line, painted then, which shows its
// text again once the dialog is open.
TEST_F(WindowTest, OpeningTheViaSetupOnABusyEditorSaysSoInTheStatusLine) {
  testsupport::SimProcess sim({.board = board, .camDir = camDir});
  host.attach = [] { return platform::AttachDbusEditor(); };
  testsupport::ControlClient control;
  Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  auto* status = Find<QLabel>("Label1");
  const std::string summary = status->text().toStdString();
  ASSERT_NE(summary.find("layers"), std::string::npos) << summary;

  {
    LabelPaints painted(status);
    control.SetBusy(2600, "retrylater");
    Click("cmdSetVias");
    EXPECT_THAT(painted.texts, ::testing::Contains(host::kBusyNoticeText));
  }
  EXPECT_EQ(status->text().toStdString(), summary);
  EXPECT_TRUE(Shown().empty()) << Shown().front();

  QWidget* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "frmViasetup" && w->isVisible()) dialog = w;
  }
  ASSERT_NE(dialog, nullptr);
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace quorvane::testsupport
