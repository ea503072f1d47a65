#include "export/layer_pairs.h"
#include "export/run_end.h"

#include <gtest/gtest.h>

#include "host/session.h"
#include "sim/generator/board_generator.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"

namespace quorvane::exporting {
namespace {

struct Span {
  const char* name;
  std::int32_t start;
  std::int32_t end;
  double drill;
  double x;
  double y;
};

// A metric board whose every via has a definition of its own, so that names
// tell the vias apart.
sim::Board BoardOf(std::int32_t layers, const std::vector<Span>& vias) {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = layers;
  const char* names[] = {"Top", "Inner1", "Inner2", "Bottom"};
  for (std::int32_t n = 1; n <= layers; ++n) {
    board.layerNames[n] = layers == 4 ? names[n - 1] : "L" + std::to_string(n);
  }
  for (const Span& v : vias) {
    board.viaDefinitions.push_back(sim::ViaDefinition{v.name, v.drill, v.start, v.end, {}});
    board.vias.push_back(sim::ViaInstance{board.viaDefinitions.size() - 1, v.x, v.y, "GND"});
  }
  return board;
}

class BuildLayerPairsTest : public ::testing::Test {
 protected:
  void Open(sim::Board board) {
    sim.OpenBoard(std::move(board), "/jobs/board.pcb");
    design = sim.ActiveDocument();
    design->setUnit(host::units::kMillimetres);
    sim.ResetCallCounts();
  }

  std::vector<LayerPair> Build(double dx = 0, double dy = 0) {
    return BuildLayerPairs(*design, dx, dy,
                           {[this](const std::string& caption) { log.push_back(caption); }});
  }

  sim::SimApplication sim;
  std::shared_ptr<host::Design> design;
  std::vector<std::string> log;  // the captions, in order
};

std::vector<std::string> HitNames(const LayerPair& pair) {
  std::vector<std::string> names;
  for (const ViaHit& h : pair.Hits) names.push_back(h.Name);
  return names;
}

const std::vector<Span> kFourLayerVias = {
    {"through", 1, 4, 0.3, 10, 20},   {"blind12", 1, 2, 0.2, 11, 21},
    {"buried23", 2, 3, 0.25, 12, 22}, {"span24", 2, 4, 0.2, 13, 23},
    {"flat22", 2, 2, 0.2, 14, 24},    {"upside32", 3, 2, 0.2, 15, 25},
    {"through2", 0, 0, 0.35, -1, -2},
};

TEST_F(BuildLayerPairsTest, SplitsEveryViaIntoThePairsItCrosses) {
  Open(BoardOf(4, kFourLayerVias));
  const std::vector<LayerPair> pairs = Build();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].Label, "1-2:  (Top --- Inner1 )");
  EXPECT_EQ(pairs[1].Label, "2-3:  (Inner1 --- Inner2 )");
  EXPECT_EQ(pairs[2].Label, "3-4:  (Inner2 --- Bottom )");
  EXPECT_EQ(HitNames(pairs[0]), (std::vector<std::string>{"through", "blind12", "through2"}));
  EXPECT_EQ(HitNames(pairs[1]),
            (std::vector<std::string>{"through", "buried23", "span24", "through2"}));
  EXPECT_EQ(HitNames(pairs[2]), (std::vector<std::string>{"through", "span24", "through2"}));
  for (const LayerPair& p : pairs) {
    EXPECT_EQ(p.HitCount, static_cast<std::int32_t>(p.Hits.size()));
    EXPECT_TRUE(p.Tools.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Processing 0 of 2.", "Processing 1 of 2.",
                                           "Processing 2 of 2."}));
}

TEST_F(BuildLayerPairsTest, AHitCarriesTheViaWithTheOffsetsAdded) {
  Open(BoardOf(4, kFourLayerVias));
  const std::vector<LayerPair> pairs = Build(1.5, -2);
  const ViaHit& span = pairs[2].Hits[1];
  EXPECT_EQ(span.Name, "span24");
  EXPECT_EQ(span.StartLayer, 2);
  EXPECT_EQ(span.EndLayer, 4);
  EXPECT_DOUBLE_EQ(span.X, 13 + 1.5);
  EXPECT_DOUBLE_EQ(span.Y, 23 - 2);
  EXPECT_DOUBLE_EQ(span.DrillSize, 0.2);
  // A through via is the same hit in every pair, its span as the editor gives it.
  for (const LayerPair& p : pairs) {
    const ViaHit& t = p.Hits.back();
    EXPECT_EQ(t.Name, "through2");
    EXPECT_EQ(t.StartLayer, 1);
    EXPECT_EQ(t.EndLayer, 4);
    EXPECT_DOUBLE_EQ(t.X, 0.5);
    EXPECT_DOUBLE_EQ(t.Y, -4);
    EXPECT_DOUBLE_EQ(t.DrillSize, 0.35);
  }
  // The editor's own positions stay where they were.
  EXPECT_DOUBLE_EQ(design->Vias()->Items()[3]->PositionX(), 13);
}

TEST_F(BuildLayerPairsTest, TwoLayersGiveOnePairAndCaptionZeroOfZero) {
  Open(BoardOf(2, {{"t", 1, 2, 0.3, 1, 1}, {"t0", 0, 0, 0.3, 2, 2}}));
  const std::vector<LayerPair> pairs = Build();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].Label, "1-2:  (L1 --- L2 )");
  EXPECT_EQ(pairs[0].HitCount, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"Processing 0 of 0."}));
}

TEST_F(BuildLayerPairsTest, ADesignWithoutViasGivesEmptyPairs) {
  Open(BoardOf(6, {}));
  const std::vector<LayerPair> pairs = Build();
  ASSERT_EQ(pairs.size(), 5u);
  for (const LayerPair& p : pairs) {
    EXPECT_EQ(p.HitCount, 0);
    EXPECT_TRUE(p.Hits.empty());
  }
  EXPECT_EQ(pairs[4].Label, "5-6:  (L5 --- L6 )");
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(log.back(), "Processing 4 of 4.");
}

TEST_F(BuildLayerPairsTest, FewerThanTwoLayersIsAFailureWithoutATable) {
  for (std::int32_t layers : {1, 0}) {
    Open(BoardOf(layers, {}));
    try {
      Build();
      ADD_FAILURE() << layers << " layers built a table";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), err::kSubscript);
      EXPECT_EQ(f.description(),
                "Electrical layer count " + std::to_string(layers) + " leaves no layer pair");
    }
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(BuildLayerPairsTest, WithoutAnOpenDesignTheEditorsFailureGoesToTheCaller) {
  sim.CloseBoard();
  design = sim.ActiveDocument();
  EXPECT_THROW(Build(), Failure);
}

// Each member of a via is read once per run: six reads for a via in some
// pair, one or two for a via in none.
TEST_F(BuildLayerPairsTest, ReadsEachViaMemberOnce) {
  Open(BoardOf(4, kFourLayerVias));
  Build();
  const auto counts = sim.CallCounts();
  EXPECT_EQ(counts.at("Vias.Items"), 1);
  EXPECT_EQ(counts.at("Via.StartLayer"), 7);
  EXPECT_EQ(counts.at("Via.EndLayer"), 7);  // every StartLayer lies below the top level 3.5
  for (const char* op : {"Via.PositionX", "Via.PositionY", "Via.DrillSize", "Via.Name"}) {
    EXPECT_EQ(counts.at(op), 5) << op;  // flat22 and upside32 are in no pair
  }
  EXPECT_EQ(counts.at("Document.LayerName"), 6);
}

TEST_F(BuildLayerPairsTest, AViaStartingAboveEveryLevelIsReadOnce) {
  Open(BoardOf(4, {{"high", 4, 4, 0.2, 0, 0}, {"t", 1, 4, 0.2, 0, 0}}));
  Build();
  const auto counts = sim.CallCounts();
  EXPECT_EQ(counts.at("Via.StartLayer"), 2);
  EXPECT_EQ(counts.at("Via.EndLayer"), 1);
  EXPECT_EQ(counts.at("Via.Name"), 1);
}

// The table of one reading equals the table of one scan per pair, on a
// generated board of every kind of span.
TEST_F(BuildLayerPairsTest, EqualsTheTableOfOneScanPerPair) {
  Open(sim::GenerateBoard({.layers = 10, .vias = 2000, .seed = 11}));
  const std::vector<LayerPair> pairs = Build(0.25, -0.75);

  const std::int32_t n = design->ElectricalLayerCount();
  const auto items = design->Vias()->Items();
  ASSERT_EQ(pairs.size(), static_cast<std::size_t>(n - 1));
  std::size_t total = 0;
  for (std::int32_t k = 0; k <= n - 2; ++k) {
    std::vector<ViaHit> expected;
    for (const auto& via : items) {
      if (!IsLayer(via->StartLayer(), via->EndLayer(), k + 1.5)) continue;
      ViaHit h;
      h.X = via->PositionX() + 0.25;
      h.Y = via->PositionY() - 0.75;
      h.DrillSize = via->DrillSize();
      h.Name = via->Name();
      h.StartLayer = static_cast<std::int16_t>(via->StartLayer());
      h.EndLayer = static_cast<std::int16_t>(via->EndLayer());
      expected.push_back(h);
    }
    const LayerPair& pair = pairs[k];
    ASSERT_EQ(pair.Hits.size(), expected.size()) << "pair " << k;
    EXPECT_EQ(pair.HitCount, static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const ViaHit& a = pair.Hits[i];
      const ViaHit& b = expected[i];
      ASSERT_TRUE(a.Name == b.Name && a.StartLayer == b.StartLayer && a.EndLayer == b.EndLayer &&
                  a.X == b.X && a.Y == b.Y && a.DrillSize == b.DrillSize)
          << "pair " << k << " hit " << i;
    }
    total += expected.size();
  }
  EXPECT_GT(total, 2000u);  // some vias span several pairs
}

// A via whose layers cannot be read would be a hole missing from a file, so
// no table comes out: the first failure once, then the count, never a report
// per via or per pair.
struct UnreadCase {
  const char* name;
  const char* operation;
  std::int64_t after;
  std::int32_t number;
  std::vector<Span> vias;
  std::string first;
  std::string count;
};

class UnreadViasTable : public BuildLayerPairsTest,
                        public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadViasTable, GiveNoTableAndOneReportWithTheCount) {
  const UnreadCase& c = GetParam();
  Open(BoardOf(4, c.vias));
  sim.InjectFault({c.operation, c.after, c.number, "Injected", false});
  try {
    Build();
    ADD_FAILURE() << "a table came out although a via was not read";
  } catch (const RunReported& ended) {
    EXPECT_EQ(ended.reports, (std::vector<std::string>{c.first, c.count}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Processing 0 of 2."}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, UnreadViasTable, ::testing::Values(
    // Every via from the second on: each is tried, each is counted.
    UnreadCase{"StartLayer", "Via.StartLayer", 1, 440,
               {{"ok", 1, 4, 0.2, 0, 0}, {"bad1", 1, 4, 0.2, 0, 0}, {"bad2", 2, 3, 0.2, 0, 0}},
               "Error 440 Injected in function 'IsLayer'.",
               "2 of 3 vias could not be read. No drill files were written."},
    // Only bad1 starts low enough for its EndLayer to be read at all.
    UnreadCase{"EndLayer", "Via.EndLayer", 1, 440,
               {{"ok", 1, 2, 0.2, 0, 0}, {"bad1", 1, 4, 0.2, 0, 0}, {"top", 4, 4, 0.2, 0, 0}},
               "Error 440 Injected in function 'IsLayer'.",
               "1 of 3 vias could not be read. No drill files were written."},
    // A gone or frozen editor: the rest are not tried and count as unread.
    UnreadCase{"EditorUnavailable", "Via.StartLayer", 1, 462,
               {{"ok", 1, 4, 0.2, 0, 0}, {"a", 1, 4, 0.2, 0, 0}, {"b", 1, 4, 0.2, 0, 0},
                {"c", 2, 3, 0.2, 0, 0}},
               "Error 462 Injected in function 'IsLayer'.",
               "3 of 4 vias could not be read. No drill files were written."},
    // The other members of a via in some pair (through2 counts as through):
    // buried23, span24 and through2 fail.
    UnreadCase{"PositionX", "Via.PositionX", 2, 1001, kFourLayerVias,
               "Error 1001 Injected in function 'BuildLayerPairs'.",
               "3 of 7 vias could not be read. No drill files were written."},
    UnreadCase{"PositionY", "Via.PositionY", 2, 1001, kFourLayerVias,
               "Error 1001 Injected in function 'BuildLayerPairs'.",
               "3 of 7 vias could not be read. No drill files were written."},
    UnreadCase{"DrillSize", "Via.DrillSize", 2, 1001, kFourLayerVias,
               "Error 1001 Injected in function 'BuildLayerPairs'.",
               "3 of 7 vias could not be read. No drill files were written."},
    UnreadCase{"NameUnavailable", "Via.Name", 0, 462, kFourLayerVias,
               "Error 462 Injected in function 'BuildLayerPairs'.",
               "7 of 7 vias could not be read. No drill files were written."}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(BuildLayerPairsTest, AnUnavailableEditorIsNotAskedAgain) {
  Open(BoardOf(4, {{"a", 1, 4, 0.2, 0, 0}, {"b", 1, 4, 0.2, 0, 0}, {"c", 1, 4, 0.2, 0, 0}}));
  sim.InjectFault({"Via.StartLayer", 0, 462, "Gone", false});
  EXPECT_THROW(Build(), RunReported);
  EXPECT_EQ(sim.CallCounts().at("Via.StartLayer"), 1);
}

TEST_F(BuildLayerPairsTest, ReportsProgressPerViaAndStopsBeforeTheNextVia) {
  Open(BoardOf(4, kFourLayerVias));
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;
  ReadObserver observer;
  observer.progress = [&](std::int32_t done, std::int32_t total) {
    progress.emplace_back(done, total);
  };
  observer.stop = [&] { return progress.size() == 2; };
  EXPECT_THROW(BuildLayerPairs(*design, 0, 0, observer), RunStopped);
  EXPECT_EQ(progress, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 7}, {2, 7}}));
  EXPECT_EQ(sim.CallCounts().at("Via.StartLayer"), 2);
}

// The unit is asked again while the reading goes on, between two vias: a
// unit another program switched ends the reading, and one that cannot be
// read ends it as a failed via, with nothing read after it.
TEST_F(BuildLayerPairsTest, TheUnitIsCheckedDuringTheReading) {
  std::vector<Span> spans(40, Span{"v", 1, 4, 0.2, 0, 0});
  Open(BoardOf(4, spans));
  sim.DelayOperation("Via.StartLayer", 5);  // 200 ms of reading
  int checks = 0;
  ReadObserver observer;
  observer.unitChanged = [&checks] { return ++checks == 2; };
  try {
    BuildLayerPairs(*design, 0, 0, observer);
    ADD_FAILURE() << "the reading went on";
  } catch (const RunReported& ended) {
    EXPECT_EQ(ended.reports, std::vector<std::string>{kUnitChangedText});
  }
  EXPECT_EQ(checks, 2);
  EXPECT_LT(sim.CallCounts().at("Via.StartLayer"), 40);

  observer.unitChanged = []() -> bool { throw Failure(70, "Permission denied"); };
  try {
    BuildLayerPairs(*design, 0, 0, observer);
    ADD_FAILURE() << "the reading went on";
  } catch (const RunReported& ended) {
    ASSERT_EQ(ended.reports.size(), 2u);
    EXPECT_EQ(ended.reports[0], "Error 70 Permission denied in function 'IsLayer'.");
    EXPECT_TRUE(
        ended.reports[1].ends_with(" of 40 vias could not be read. No drill files were "
                                   "written."))
        << ended.reports[1];
  }
  sim.DelayOperation("Via.StartLayer", 0);
}

struct IsLayerCase {
  std::int32_t start;
  std::int32_t end;
  double level;
  bool crosses;
};

class IsLayerTable : public ::testing::TestWithParam<IsLayerCase> {};

TEST_P(IsLayerTable, IsStrictOnBothSides) {
  const IsLayerCase& c = GetParam();
  EXPECT_EQ(IsLayer(c.start, c.end, c.level), c.crosses);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, IsLayerTable, ::testing::Values(
    IsLayerCase{1, 4, 1.5, true},
    IsLayerCase{1, 4, 3.5, true},
    IsLayerCase{1, 2, 1.5, true},
    IsLayerCase{1, 2, 2.5, false},
    IsLayerCase{2, 3, 1.5, false},
    IsLayerCase{2, 3, 2.5, true},
    IsLayerCase{2, 2, 2.5, false},
    IsLayerCase{3, 2, 2.5, false},
    IsLayerCase{2, 3, 2,   false},   // strict below
    IsLayerCase{1, 2, 2,   false},   // strict above
    IsLayerCase{-1, 1, 0,  true}
));
// clang-format on

// A via that starts at or above the highest level (3.5 on four layers)
// crosses none, so the reading never asks for its EndLayer: of these eight
// vias only flat44 does.
TEST_F(BuildLayerPairsTest, ReadsEndLayerOnlyOfViasThatStartBelowTheTopLevel) {
  std::vector<Span> vias = kFourLayerVias;
  vias.push_back({"flat44", 4, 4, 0.2, 16, 26});
  Open(BoardOf(4, vias));
  Build();
  EXPECT_EQ(sim.CallCounts().at("Via.StartLayer"), 8);
  EXPECT_EQ(sim.CallCounts().at("Via.EndLayer"), 7);
}

}  // namespace
}  // namespace quorvane::exporting
