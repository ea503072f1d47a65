// The COM client against layout-sim.exe: what each member hands back, how
// the enumeration holds its vias, and how every way of failing reads.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/session.h"
#include "platform/com_editor.h"
#include "sim/sim_application.h"
#include "tests/support/temp_board.h"
#include "tests/windows_com/com_sim.h"

namespace quorvane::platform {
namespace {

using comtest::ComSimProcess;
using testsupport::TempFolder;

class ComEditorTest : public ::testing::Test {
 protected:
  ComEditorTest() : board(testsupport::WriteSmallBoard(boards)) {
    sim.Start({.board = board, .camDir = "C:\\Prüfung €\\cam"});
  }

  TempFolder boards{" Prüfung €"};
  std::string board;
  ComSimProcess sim;
};

TEST_F(ComEditorTest, ReadsWhatTheModelHolds) {
  sim::SimApplication expected;
  expected.OpenBoard(board);
  auto want = expected.ActiveDocument();
  auto app = AttachComEditor();
  auto design = app->ActiveDocument();

  EXPECT_EQ(app->Name(), "layout-sim");
  EXPECT_EQ(app->GetConfigParamString("directories", " CAMDir", " C:\\PADS Projects\\"),
            "C:\\Prüfung €\\cam");
  EXPECT_EQ(design->FullName(), want->FullName());
  EXPECT_EQ(design->Name(), "small.asc");
  EXPECT_EQ(design->ElectricalLayerCount(), 4);
  for (std::int16_t n = 1; n <= 4; ++n) EXPECT_EQ(design->LayerName(n), want->LayerName(n));
  EXPECT_EQ(design->unit(), host::units::kMils);
  design->setUnit(host::units::kMillimetres);
  EXPECT_EQ(sim.control().CurrentUnit(), host::units::kMillimetres);
  want->setUnit(host::units::kMillimetres);

  auto vias = design->Vias();
  const auto wantItems = want->Vias()->Items();
  EXPECT_EQ(vias->Count(), static_cast<std::int32_t>(wantItems.size()));
  std::size_t i = 0;
  vias->ForEach([&](host::Via& via) {
    EXPECT_LT(i, wantItems.size());
    if (i >= wantItems.size()) return false;
    host::Via& w = *wantItems[i++];
    EXPECT_EQ(via.Name(), w.Name());
    EXPECT_EQ(via.StartLayer(), w.StartLayer());
    EXPECT_EQ(via.EndLayer(), w.EndLayer());
    EXPECT_EQ(via.DrillSize(), w.DrillSize());
    EXPECT_EQ(via.PositionX(), w.PositionX());
    EXPECT_EQ(via.PositionY(), w.PositionY());
    return true;
  });
  EXPECT_EQ(i, wantItems.size());

  app->lockserver();
  EXPECT_EQ(sim.control().LockDepth(), 1);
  app->unlockserver();
  EXPECT_EQ(sim.control().LockDepth(), 0);
}

}  // namespace
}  // namespace quorvane::platform
