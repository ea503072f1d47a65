#include "host/design_summary.h"

#include <gtest/gtest.h>

#include <memory>

#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"

namespace quorvane::host {
namespace {

using testsupport::BoardVia;
using testsupport::MakeBoard;

class EventView : public SummaryView {
 public:
  void SetRunEnabled(bool enabled) override { events.push_back(enabled ? "run:1" : "run:0"); }
  void SetStatusCaption(const std::string& caption) override { events.push_back(caption); }
  std::vector<std::string> events;
};

struct SummaryCase {
  const char* name;
  std::int32_t layers;
  std::vector<BoardVia> vias;
  std::vector<std::string> events;  // the button first, then the caption
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, SetsTheButtonThenTheCaption) {
  const SummaryCase& c = GetParam();
  auto sim = std::make_shared<sim::SimApplication>();
  sim->OpenBoard(MakeBoard(c.layers, c.vias), "/boards/board.pcb");
  HostState host;
  host.LayoutSession = sim;
  std::int32_t viaCount = -1;
  EventView view;

  ShowDesignSummary(host, viaCount, view);

  EXPECT_EQ(view.events, c.events);
  EXPECT_EQ(host.CurrentLayerCount, c.layers);
  EXPECT_EQ(viaCount, static_cast<std::int32_t>(c.vias.size()));
}

const std::vector<BoardVia> kTwoVias = {{1, 2, 10, 0, 0}, {1, 2, 12, 5, 5}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SummaryTest, ::testing::Values(
    SummaryCase{"TwoLayersWinOverNoVias", 2, {},
        {"run:0", "Connected to board.pcb\r\nPartial vias not possible due to electrical layer count = 2."}},
    SummaryCase{"TwoLayersWithVias", 2, kTwoVias,
        {"run:0", "Connected to board.pcb\r\nPartial vias not possible due to electrical layer count = 2."}},
    SummaryCase{"NoVias", 4, {},
        {"run:0", "Connected to board.pcb\r\nNo vias detected."}},
    SummaryCase{"Full", 12, kTwoVias,
        {"run:1", "Connected to board.pcb\r\n12 electrical layers\r\n\r\nTotal 2 vias."}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(Summary, AFailingReadEndsItWhereItWasAndReachesTheCaller) {
  auto sim = std::make_shared<sim::SimApplication>();
  sim->OpenBoard(MakeBoard(4, kTwoVias), "/boards/board.pcb");
  sim->InjectFault({"Vias.Count", 0, 1002, "Count refused", false});
  HostState host;
  host.LayoutSession = sim;
  std::int32_t viaCount = 77;
  EventView view;
  try {
    ShowDesignSummary(host, viaCount, view);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 1002);
  }
  EXPECT_EQ(host.CurrentLayerCount, 4);
  EXPECT_EQ(viaCount, 77);
  EXPECT_TRUE(view.events.empty());
}

TEST(Summary, NoSessionOrNoDesignIsAFailure) {
  HostState host;
  std::int32_t viaCount = 0;
  EventView view;
  EXPECT_THROW(ShowDesignSummary(host, viaCount, view), Failure);
  auto sim = std::make_shared<sim::SimApplication>();
  host.LayoutSession = sim;
  EXPECT_THROW(ShowDesignSummary(host, viaCount, view), Failure);
  EXPECT_TRUE(view.events.empty());
  EXPECT_EQ(host.CurrentLayerCount, 0);
}

}  // namespace
}  // namespace quorvane::host
