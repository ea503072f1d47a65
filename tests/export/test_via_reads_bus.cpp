// The reading of the vias with calls in flight against a real layout-sim on
// the suite's private bus: the same failures as one call at a time whatever
// order the answers come back in, and a gone or frozen editor abandoning
// every call in flight.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "export/layer_pairs.h"
#include "export/run_end.h"
#include "host/failure.h"
#include "host/via_reads.h"
#include "platform/dbus/editor.h"
#include "sim/model/board_writer.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

// A metric four-layer board of through vias.
std::string WriteThroughVias(const testsupport::TempFolder& folder, int vias) {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = 4;
  for (std::int32_t n = 1; n <= 4; ++n) board.layerNames[n] = "L" + std::to_string(n);
  board.viaDefinitions.push_back(sim::ViaDefinition{"through", 0.3, 1, 4, {}});
  for (int i = 0; i < vias; ++i) board.vias.push_back(sim::ViaInstance{0, i * 1.0, 2.0, "GND"});
  const std::string path = folder.File("through.asc");
  sim::WriteBoard(board, path);
  return path;
}

// The reading's reports, or none when a table came out.
std::vector<std::string> Reports(host::Design& design) {
  try {
    BuildLayerPairs(design, 0, 0, {});
  } catch (const RunReported& ended) {
    return ended.reports;
  }
  return {};
}

class ReadsInFlightOverTheBus : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    sim.Start({.board = WriteThroughVias(folder, kVias)});
    editor = platform::AttachDbusEditor(host::CallTimeouts::Uniform(10000), GetParam());
    design = editor->ActiveDocument();
    design->setUnit(host::units::kMillimetres);
    control.emplace();
    control->ResetCallCounts();
  }

  static constexpr int kVias = 40;
  testsupport::TempFolder folder;
  testsupport::SimProcess sim;
  std::shared_ptr<host::Application> editor;
  std::shared_ptr<host::Design> design;
  std::optional<testsupport::ControlClient> control;
};

// Vias 10 on fail their StartLayer, the first calls to go out and fail with
// calls in flight; vias 3 to 9 fail their Name, the last calls of a via.
// The earliest via's failure is the one reported.
TEST_P(ReadsInFlightOverTheBus, ReportTheEarliestViasFailureWhenSeveralFail) {
  control->InjectFault({"Via.StartLayer", 10, 1001, "Start fault", false});
  control->InjectFault({"Via.Name", 3, 1002, "Name fault", false});
  EXPECT_EQ(
      Reports(*design),
      (std::vector<std::string>{"Error 1002 Name fault in function 'BuildLayerPairs'.",
                                "37 of 40 vias could not be read. No drill files were written."}));
  const auto counts = control->CallCounts();
  EXPECT_EQ(counts.at("Via.StartLayer"), kVias);
  EXPECT_EQ(counts.at("Via.Name"), 10);
  // Failures the editor sends leave the session whole.
  EXPECT_EQ(design->Name(), "through.asc");
}

TEST_P(ReadsInFlightOverTheBus, GiveEveryHitInTheEditorsOrderWithSixReadsEach) {
  ReadObserver observer;
  std::vector<std::int32_t> progress;
  observer.progress = [&progress](std::int32_t done, std::int32_t) { progress.push_back(done); };
  const std::vector<LayerPair> pairs = BuildLayerPairs(*design, 0, 0, observer);
  ASSERT_EQ(pairs.size(), 3u);
  for (const LayerPair& pair : pairs) {
    ASSERT_EQ(pair.Hits.size(), static_cast<std::size_t>(kVias));
    for (int i = 0; i < kVias; ++i) EXPECT_EQ(pair.Hits[i].X, i * 1.0);
  }
  ASSERT_EQ(progress.size(), static_cast<std::size_t>(kVias));
  for (int i = 0; i < kVias; ++i) EXPECT_EQ(progress[i], i + 1);
  std::int64_t reads = 0;
  for (const auto& [op, n] : control->CallCounts()) {
    if (op.rfind("Via.", 0) == 0) reads += n;
  }
  EXPECT_EQ(reads, 6 * kVias);
}

// An editor that does not answer in time: the first call to time out breaks
// the session, the rest in flight are dropped, and nothing more is asked.
TEST_P(ReadsInFlightOverTheBus, ATimeoutAbandonsEveryCallInFlight) {
  editor = platform::AttachDbusEditor(host::CallTimeouts::Uniform(500), GetParam());
  design = editor->ActiveDocument();
  control->DelayOperation("Via.PositionY", 1500);
  EXPECT_EQ(Reports(*design),
            (std::vector<std::string>{
                "Error 462 The editor did not answer within 500 ms in function 'BuildLayerPairs'.",
                "40 of 40 vias could not be read. No drill files were written."}));
  try {
    design->Name();
    ADD_FAILURE() << "a broken session asked the editor again";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 462);
  }
  sim.Kill();  // still busy with the delayed calls
}

INSTANTIATE_TEST_SUITE_P(Windows, ReadsInFlightOverTheBus, ::testing::Values(1u, 4u, 64u),
                         [](const auto& info) { return "W" + std::to_string(info.param); });

// The editor answers 462 to one via: with calls in flight more were sent
// before the answer came and are abandoned, one at a time (by the variable
// too) the editor is asked exactly once more; the reports are the same.
TEST(ReadsInFlightOverTheBus, An462AbandonsTheCallsInFlightAndTheVariableTurnsItOff) {
  testsupport::TempFolder folder;
  testsupport::SimProcess sim({.board = WriteThroughVias(folder, 40)});
  testsupport::ControlClient control;
  struct Case {
    const char* variable;
    bool oneAtATime;
  };
  for (const Case c : {Case{"1", true}, Case{"64", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.variable ? c.variable : "unset");
    if (c.variable) {
      ::setenv(host::kReadsInFlightVariable, c.variable, 1);
    } else {
      ::unsetenv(host::kReadsInFlightVariable);
    }
    auto editor = platform::AttachDbusEditor(host::CallTimeouts::Uniform(10000));
    ::unsetenv(host::kReadsInFlightVariable);
    auto design = editor->ActiveDocument();
    design->setUnit(host::units::kMillimetres);
    control.ClearFaults();
    control.ResetCallCounts();
    control.InjectFault({"Via.StartLayer", 1, 462, "Gone", false});
    const std::vector<std::string> reports = Reports(*design);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "Error 462 Gone in function 'IsLayer'.");
    const std::int64_t starts = control.CallCounts().at("Via.StartLayer");
    if (c.oneAtATime) {
      EXPECT_EQ(reports[1], "39 of 40 vias could not be read. No drill files were written.");
      EXPECT_EQ(starts, 2);
    } else {
      // Via 0 was not through with its reads when via 1's answer came.
      EXPECT_EQ(reports[1], "40 of 40 vias could not be read. No drill files were written.");
      EXPECT_GT(starts, 2);
    }
    EXPECT_THROW(design->Name(), Failure);
  }
}

}  // namespace
}  // namespace quorvane::exporting
