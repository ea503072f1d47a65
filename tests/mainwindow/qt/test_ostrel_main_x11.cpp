// The main window on a real X server, clicked as a user clicks: the click
// travels through the window system's queue, which the waits of a run leave
// user input in. Cancel must still get through while the editor is frozen,
// whether the reading keeps many calls in flight or one.

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <iostream>

#include "mainwindow/qt/ostrel_main.h"
#include "platform/dbus/editor.h"
#include "settings/keys.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/export/run_test_support.h"
#include "tests/mainwindow/qt/window_fixture.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/x_server.h"

namespace quorvane::testsupport {
namespace {

// Every call's own limit.
constexpr int kCallLimitMs = 60000;

class CancelOnAFrozenEditor : public WindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  CancelOnAFrozenEditor() {
    sim::GeneratorOptions options;
    options.layers = 6;
    options.vias = 300;
    options.seed = 7;
    options.units = sim::FileUnits::Mils;
    const std::string path = boards.File("board.asc");
    sim::WriteBoard(sim::GenerateBoard(options), path);
    sim.Start({.board = path, .camDir = camDir});
    host.attach = [] {
      return platform::AttachDbusEditor(host::CallTimeouts::Uniform(kCallLimitMs));
    };
    store.values[settings::keys::kFNprefix] = "PVias";
    qputenv(host::kReadsInFlightVariable, GetParam());
  }
  ~CancelOnAFrozenEditor() override { qunsetenv(host::kReadsInFlightVariable); }
  testsupport::SimProcess sim;
};

TEST_P(CancelOnAFrozenEditor, ReachesTheRunBeforeTheCallsLimit) {
  testsupport::ControlClient control;
  // Slow enough that the reading is still going when the editor freezes.
  control.DelayOperation("Via.PositionX", 5);
  Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  auto* progress = Find<QProgressBar>("runProgress");
  auto* run = Find<QPushButton>("cmdRun");
  bool frozen = false;
  bool clicked = false;
  std::chrono::steady_clock::time_point cancelled;
  QObject::connect(progress, &QProgressBar::valueChanged, window.get(), [&](int value) {
    if (frozen || value < 20) return;
    frozen = true;
    sim.Freeze();
    QTimer::singleShot(1000, window.get(), [&] {
      cancelled = std::chrono::steady_clock::now();
      clicked = SendClick(*run);
    });
  });

  // Started from here; the click under test is the Cancel.
  QTimer::singleShot(0, run, &QPushButton::click);
  // The run holds the thread from the click until it has ended.
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicked && run->text() == "Run"; }, 40000));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - cancelled)
                      .count();
  sim.Thaw();

  ASSERT_TRUE(frozen) << "the reading never got going: "
                      << Find<QLabel>("Label1")->text().toStdString() << " / "
                      << (Shown().empty() ? "" : Shown().front());
  // Waited out, the call would end the run a minute after the freeze; given
  // up, it ends within a poll of the click, on a loaded machine well inside
  // half of that.
  EXPECT_LT(ms, kCallLimitMs / 2) << "the run ended " << ms << " ms after Cancel";
  std::cout << "the run ended " << ms << " ms after Cancel\n";
  EXPECT_EQ(Find<QLabel>("Label1")->text().toStdString(), "Cancelled.");
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_TRUE(QTest::qWaitFor([&] { return control.LockDepth() == 0; }, 10000));
  control.DelayOperation("Via.PositionX", 0);
  EXPECT_EQ(control.CurrentUnit(), 2);
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(ReadsInFlight, CancelOnAFrozenEditor, ::testing::Values("64", "1"),
                         [](const auto& info) { return std::string("InFlight") + info.param; });

}  // namespace
}  // namespace quorvane::testsupport
