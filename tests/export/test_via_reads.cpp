// The reading of the vias whatever order the answers come back in: a reader
// that keeps several vias open and answers them out of turn must give the
// table, the progress and the failures of the reading one call at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "export/layer_pairs.h"
#include "export/run_end.h"
#include "host/failure.h"
#include "host/via_reads.h"

namespace quorvane::exporting {
namespace {

using host::ViaMember;

struct FakeViaData {
  std::int32_t start;
  std::int32_t end;
  std::optional<ViaMember> failing = std::nullopt;
  std::int32_t number = 0;
};

class FakeVia : public host::Via {
 public:
  FakeVia(std::size_t index, FakeViaData data, std::vector<std::string>& calls)
      : name_("v" + std::to_string(index)), data_(data), calls_(calls) {}
  std::string Name() override { return Ask(ViaMember::kName, name_); }
  std::int32_t StartLayer() override { return Ask(ViaMember::kStartLayer, data_.start); }
  std::int32_t EndLayer() override { return Ask(ViaMember::kEndLayer, data_.end); }
  double DrillSize() override { return Ask(ViaMember::kDrillSize, 0.25); }
  double PositionX() override { return Ask(ViaMember::kPositionX, 1.0); }
  double PositionY() override { return Ask(ViaMember::kPositionY, 2.0); }

 private:
  template <typename T>
  T Ask(ViaMember member, T value) {
    calls_.push_back(name_ + "." + std::to_string(static_cast<int>(member)));
    if (data_.failing == member) throw Failure(data_.number, "Fault of " + name_);
    return value;
  }

  std::string name_;
  FakeViaData data_;
  std::vector<std::string>& calls_;
};

// How the collection's reader hands out its answers.
struct Order {
  std::size_t window = 1;  // 1: one call at a time, in turn
  bool newestFirst = false;
  unsigned seed = 0;  // otherwise a shuffled pick
};

class FakeVias : public host::ViaCollection {
 public:
  FakeVias(const std::vector<FakeViaData>& data, Order order) : order_(order) {
    for (std::size_t i = 0; i < data.size(); ++i) {
      vias_.push_back(std::make_shared<FakeVia>(i, data[i], calls));
    }
  }
  std::int32_t Count() override { return static_cast<std::int32_t>(vias_.size()); }
  std::vector<std::shared_ptr<host::Via>> Items() override { return vias_; }

  // Keeps up to window vias open and answers one of them at a time: the
  // newest, or one picked at random; never asks after the plan said stop.
  void ReadVias(const std::vector<std::shared_ptr<host::Via>>& items,
                host::ViaReadPlan& plan) override {
    if (order_.window <= 1) return host::ReadViasInTurn(items, plan);
    std::mt19937 random(order_.seed);
    std::vector<std::pair<std::size_t, ViaMember>> open;
    std::size_t next = 0;
    auto fill = [&] {
      while (open.size() < order_.window && next < items.size()) {
        const std::size_t via = next++;
        if (const auto member = plan.Next(via)) open.emplace_back(via, *member);
      }
    };
    fill();
    while (!open.empty()) {
      const std::size_t k = order_.newestFirst ? open.size() - 1 : random() % open.size();
      const auto [via, member] = open[k];
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
      try {
        plan.Answered(via, host::ReadMember(*items[via], member));
      } catch (const Failure& f) {
        if (plan.Failed(via, f)) {
          abandoned = open.size();
          return;
        }
      }
      if (const auto again = plan.Next(via)) open.emplace_back(via, *again);
      fill();
    }
  }

  std::vector<std::string> calls;
  std::size_t abandoned = 0;

 private:
  Order order_;
  std::vector<std::shared_ptr<host::Via>> vias_;
};

class FakeDesign : public host::Design {
 public:
  explicit FakeDesign(std::shared_ptr<FakeVias> vias) : vias_(std::move(vias)) {}
  std::string FullName() override { return "/jobs/board.pcb"; }
  std::string Name() override { return "board.pcb"; }
  std::int32_t ElectricalLayerCount() override { return 4; }
  std::int16_t unit() override { return host::units::kMillimetres; }
  void setUnit(std::int16_t) override {}
  std::shared_ptr<host::ViaCollection> Vias() override { return vias_; }
  std::string LayerName(std::int16_t n) override { return "L" + std::to_string(n); }
  void ExportASCII(const std::string&, std::int16_t) override {}
  void ImportNetList(const std::string&) override {}

 private:
  std::shared_ptr<FakeVias> vias_;
};

// What one reading gives: the hits' names per pair or the reports, the
// progress, and the calls per via.
struct Outcome {
  std::vector<std::vector<std::string>> hits;
  std::vector<std::string> reports;
  std::vector<std::int32_t> progress;
  std::map<std::string, int> callsPerVia;
  std::size_t abandoned = 0;
};

Outcome Read(const std::vector<FakeViaData>& data, Order order) {
  auto vias = std::make_shared<FakeVias>(data, order);
  FakeDesign design(vias);
  Outcome out;
  ReadObserver observer;
  observer.progress = [&out](std::int32_t done, std::int32_t) { out.progress.push_back(done); };
  try {
    for (const LayerPair& pair : BuildLayerPairs(design, 0, 0, observer)) {
      out.hits.emplace_back();
      for (const ViaHit& h : pair.Hits) out.hits.back().push_back(h.Name);
    }
  } catch (const RunReported& ended) {
    out.reports = ended.reports;
  }
  for (const std::string& call : vias->calls) ++out.callsPerVia[call.substr(0, call.find('.'))];
  out.abandoned = vias->abandoned;
  return out;
}

std::vector<Order> OutOfTurn() {
  std::vector<Order> orders;
  for (std::size_t window : {2u, 3u, 64u}) {
    orders.push_back({window, true, 0});
    for (unsigned seed = 1; seed <= 4; ++seed) orders.push_back({window, false, seed});
  }
  return orders;
}

struct OrderCase {
  const char* name;
  std::vector<FakeViaData> vias;
  std::vector<std::string> reports;  // empty: a table comes out
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ReadingOutOfTurn : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReadingOutOfTurn, GivesWhatTheReadingInTurnGives) {
  const OrderCase& c = GetParam();
  const Outcome inTurn = Read(c.vias, {});
  EXPECT_EQ(inTurn.reports, c.reports);
  for (const Order& order : OutOfTurn()) {
    SCOPED_TRACE("window " + std::to_string(order.window) + " seed " + std::to_string(order.seed));
    const Outcome out = Read(c.vias, order);
    EXPECT_EQ(out.reports, inTurn.reports);
    EXPECT_EQ(out.hits, inTurn.hits);
    EXPECT_EQ(out.progress, inTurn.progress);
    EXPECT_EQ(out.callsPerVia, inTurn.callsPerVia);
  }
}

// Four layers: 1-4 crosses every pair, 2-3 one, 4-4 none (its EndLayer
// is never read).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReadingOutOfTurn, ::testing::Values(
    OrderCase{"AllRead",
              {{1, 4}, {2, 3}, {4, 4}, {1, 2}, {3, 4}, {1, 4}, {2, 2}, {1, 3}}, {}},
    // The later via's failure comes back first out of turn; the earlier one is reported.
    OrderCase{"EarliestOfSeveralFailures",
              {{1, 4}, {2, 3}, {1, 4, ViaMember::kName, 1001}, {1, 4}, {2, 3},
               {1, 4, ViaMember::kStartLayer, 440}, {1, 4, ViaMember::kPositionX, 1002}, {1, 4}},
              {"Error 1001 Fault of v2 in function 'BuildLayerPairs'.",
               "3 of 8 vias could not be read. No drill files were written."}},
    OrderCase{"EarliestIsALayer",
              {{1, 4}, {2, 3, ViaMember::kEndLayer, 440}, {1, 4}, {1, 4, ViaMember::kDrillSize, 1001},
               {1, 4}, {1, 4}, {1, 4}, {1, 4, ViaMember::kStartLayer, 440}},
              {"Error 440 Fault of v1 in function 'IsLayer'.",
               "3 of 8 vias could not be read. No drill files were written."}},
    OrderCase{"OnlyTheLastVia",
              {{1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {2, 3, ViaMember::kPositionY, 7}},
              {"Error 7 Fault of v7 in function 'BuildLayerPairs'.",
               "1 of 8 vias could not be read. No drill files were written."}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A gone or frozen editor ends the reading at once, in turn or not: the
// calls still open are dropped and every via not read by then is unread.
TEST(ReadingOutOfTurn, AnUnavailableEditorAbandonsEveryCallInFlight) {
  std::vector<FakeViaData> vias(8, FakeViaData{1, 4});
  vias[5] = {1, 4, ViaMember::kPositionX, 462};
  const Outcome inTurn = Read(vias, {});
  EXPECT_EQ(inTurn.reports, (std::vector<std::string>{
                                "Error 462 Fault of v5 in function 'BuildLayerPairs'.",
                                "3 of 8 vias could not be read. No drill files were written."}));
  EXPECT_EQ(inTurn.callsPerVia.count("v6"), 0u);

  // Newest first with all eight open: v7 and v6 are read, v5 fails, v0 to
  // v4 are abandoned before their first call went out.
  const Outcome out = Read(vias, {64, true, 0});
  EXPECT_EQ(out.reports, (std::vector<std::string>{
                             "Error 462 Fault of v5 in function 'BuildLayerPairs'.",
                             "6 of 8 vias could not be read. No drill files were written."}));
  EXPECT_EQ(out.abandoned, 5u);
  EXPECT_EQ(out.callsPerVia.count("v0"), 0u);
  EXPECT_EQ(out.callsPerVia.at("v6"), 6);
  EXPECT_TRUE(out.progress.empty());  // nothing read from the first via on
}

TEST(ReadingOutOfTurn, AStopEndsTheReadingBeforeTheNextViaStarts) {
  auto vias =
      std::make_shared<FakeVias>(std::vector<FakeViaData>(8, FakeViaData{1, 4}), Order{3, true, 0});
  FakeDesign design(vias);
  std::size_t polls = 0;
  ReadObserver observer;
  observer.stop = [&polls] { return ++polls == 5; };
  EXPECT_THROW(BuildLayerPairs(design, 0, 0, observer), RunStopped);
  // Polled once per via, just before its first call: the fifth via never starts.
  EXPECT_EQ(polls, 5u);
  for (const std::string& call : vias->calls) EXPECT_LT(call, std::string("v4")) << call;
}

struct WindowCase {
  const char* text;
  unsigned window;
};

TEST(ReadsInFlight, TheVariableTakesAPositiveNumberOnly) {
  // clang-format off
  const WindowCase cases[] = {
      {"1", 1}, {"64", 64}, {"7", 7},
      {"0", host::kDefaultReadsInFlight}, {"-3", host::kDefaultReadsInFlight},
      {"", host::kDefaultReadsInFlight}, {"8x", host::kDefaultReadsInFlight},
      {" 8", host::kDefaultReadsInFlight}, {"99999999999", host::kDefaultReadsInFlight},
  };
  // clang-format on
  for (const WindowCase& c : cases) EXPECT_EQ(host::ParseReadsInFlight(c.text), c.window) << c.text;
  EXPECT_EQ(host::ParseReadsInFlight(nullptr), host::kDefaultReadsInFlight);
}

}  // namespace
}  // namespace quorvane::exporting
