// The reading of the vias with calls in flight from the pool's threads,
// against layout-sim.exe: the hits in the editor's order with six reads a
// via, and the earliest via's failure when several fail, as one call at a
// time gives them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/layer_pairs.h"
#include "export/run_end.h"
#include "platform/com/editor.h"
#include "sim/model/board_writer.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"

namespace quorvane::platform {
namespace {

constexpr int kVias = 40;

std::string WriteThroughVias(const testsupport::TempFolder& folder) {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = 4;
  for (std::int32_t n = 1; n <= 4; ++n) board.layerNames[n] = "L" + std::to_string(n);
  board.viaDefinitions.push_back(sim::ViaDefinition{"through", 0.3, 1, 4, {}});
  for (int i = 0; i < kVias; ++i) board.vias.push_back(sim::ViaInstance{0, i * 1.0, 2.0, "GND"});
  const std::string path = folder.File("through.asc");
  sim::WriteBoard(board, path);
  return path;
}

TEST(ComReadsInFlight, GiveTheHitsAndTheFailuresOfOneCallAtATime) {
  testsupport::TempFolder folder;
  testsupport::ComSimProcess sim({.board = WriteThroughVias(folder)});
  testsupport::ComControl& control = sim.control();
  for (const unsigned window : {1u, 8u}) {
    SCOPED_TRACE("window " + std::to_string(window));
    auto design = AttachComEditor(host::CallTimeouts::Uniform(20000), window)->ActiveDocument();
    design->setUnit(host::units::kMillimetres);

    control.ClearFaults();
    control.ResetCallCounts();
    std::vector<std::int32_t> progress;
    exporting::ReadObserver observer;
    observer.progress = [&progress](std::int32_t done, std::int32_t) { progress.push_back(done); };
    const std::vector<exporting::LayerPair> pairs =
        exporting::BuildLayerPairs(*design, 0, 0, observer);
    ASSERT_EQ(pairs.size(), 3u);
    for (const exporting::LayerPair& pair : pairs) {
      ASSERT_EQ(pair.Hits.size(), static_cast<std::size_t>(kVias));
      for (int i = 0; i < kVias; ++i) EXPECT_EQ(pair.Hits[i].X, i * 1.0);
    }
    ASSERT_EQ(progress.size(), static_cast<std::size_t>(kVias));
    EXPECT_EQ(progress.back(), kVias);
    std::int64_t reads = 0;
    for (const char* op : {"Via.StartLayer", "Via.EndLayer", "Via.PositionX", "Via.PositionY",
                           "Via.DrillSize", "Via.Name"}) {
      reads += control.CallCount(op);
    }
    EXPECT_EQ(reads, 6 * kVias);

    // Vias 10 on fail their first read, vias 3 to 9 their last: the
    // earliest via's failure is reported, whichever came back first.
    control.ResetCallCounts();  // the rules count from here
    control.InjectFault({"Via.StartLayer", 10, 1001, "Start fault", false});
    control.InjectFault({"Via.Name", 3, 1002, "Name fault", false});
    try {
      exporting::BuildLayerPairs(*design, 0, 0, {});
      ADD_FAILURE() << "a table came out";
    } catch (const exporting::RunReported& ended) {
      EXPECT_EQ(ended.reports,
                (std::vector<std::string>{
                    "Error 1002 Name fault in function 'BuildLayerPairs'.",
                    "37 of 40 vias could not be read. No drill files were written."}));
    }
    EXPECT_EQ(design->Name(), "through.asc");
  }
}

}  // namespace
}  // namespace quorvane::platform
