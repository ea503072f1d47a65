#include "export/drill_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "export/drill_tools.h"
#include "export/run_record.h"
#include "export/written_hits.h"
#include "tests/support/fake_services.h"

namespace quorvane::exporting {
namespace {

struct Via {
  const char* name;
  std::int16_t start;
  std::int16_t end;
  double x;  // millimetres, as the editor gives them
  double y;
  double drill;
};

// The pair table of a design of `layers` layers holding vias, tools and
// all, as the run builds it.
std::vector<LayerPair> Pairs(std::int32_t layers, const std::vector<Via>& vias) {
  std::vector<LayerPair> pairs(static_cast<std::size_t>(layers - 1));
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    pairs[k].Label = std::to_string(k + 1) + "-" + std::to_string(k + 2) + ":  (A --- B )";
    for (const Via& v : vias) {
      if (IsLayer(v.start, v.end, static_cast<double>(k) + 1.5)) {
        pairs[k].Hits.push_back({v.name, v.start, v.end, v.x, v.y, v.drill});
      }
    }
    pairs[k].HitCount = static_cast<std::int32_t>(pairs[k].Hits.size());
  }
  return pairs;
}

DrillChecks Check(std::int32_t layers, const std::vector<Via>& vias, CheckLimits limits = {}) {
  testsupport::FakeServices fakes;
  std::vector<LayerPair> pairs = Pairs(layers, vias);
  EXPECT_FALSE(testsupport::ReportsError(fakes.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fakes.services); }));
  const auto texts = ToolSizeTexts(pairs, fakes.services);
  DrillChecker checker(limits);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    checker.AddFile(
        WrittenHitsOf(pairs[k], texts[k],
                      "P" + std::to_string(k + 1) + "-" + std::to_string(k + 2) + ".drl", {}),
        &pairs[k]);
  }
  return checker.Finish();
}

TEST(DrillChecks, TwoStackedViaTypesSharingAPairAreADoubleHitThere) {
  // 1-3 and 2-4 at one spot share pair 2-3 only; their tools differ.
  const DrillChecks c = Check(4, {{"MICRO13", 1, 3, 10, 10, 0.1}, {"MICRO24", 2, 4, 10, 10, 0.15}});
  ASSERT_EQ(c.doubleHits.size(), 1u);
  const DoubleHit& d = c.doubleHits[0];
  EXPECT_EQ(d.file, "P2-3.drl");
  EXPECT_EQ(WrittenCoordinate(d.x, d.y, {}), "X10000Y10000");
  EXPECT_EQ(d.tools, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(d.viaNames, (std::vector<std::string>{"MICRO13", "MICRO24"}));
  // Double hits are no holes too close as well.
  EXPECT_TRUE(c.tooClose.empty());
}

TEST(DrillChecks, CoordinatesThatRoundToOneTextAreOneSpotInTheFile) {
  // 0.0001 and 0.0009 mm differ in the editor but both are written X0
  // (rounded down to the micrometre); 0.0011 is written X1, a different hole
  // a micrometre away.
  const DrillChecks same = Check(2, {{"A", 1, 2, 0.0001, 5, 0.2}, {"B", 1, 2, 0.0009, 5, 0.2}});
  ASSERT_EQ(same.doubleHits.size(), 1u);
  EXPECT_EQ(WrittenCoordinate(same.doubleHits[0].x, same.doubleHits[0].y, {}), "X0Y5000");
  EXPECT_EQ(same.doubleHits[0].tools, (std::vector<std::int32_t>{1, 1}));

  const DrillChecks apart = Check(2, {{"A", 1, 2, 0.0009, 5, 0.2}, {"B", 1, 2, 0.0011, 5, 0.2}});
  EXPECT_TRUE(apart.doubleHits.empty());
  ASSERT_EQ(apart.tooClose.size(), 1u);
  EXPECT_EQ(EdgeText(apart.tooClose[0].edge), "-0.199");
}

struct SpacingCase {
  const char* name;
  double dx;  // from the first centre to the second, mm
  double dy;
  double drillA;
  double drillB;
  double minimum;
  bool tooClose;
  const char* edge;  // when too close
};

class HoleSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(HoleSpacing, EdgeToEdgeBelowTheMinimumIsAFinding) {
  const SpacingCase& c = GetParam();
  // Away from the origin, on negative coordinates, so that the pair may
  // fall into neighbouring cells of the grid.
  const double x = -7.5;
  const DrillChecks checks = Check(
      2, {{"A", 1, 2, x, 3, c.drillA}, {"B", 1, 2, x + c.dx, 3 + c.dy, c.drillB}}, {c.minimum, 0});
  ASSERT_EQ(checks.tooClose.size(), c.tooClose ? 1u : 0u);
  if (c.tooClose) {
    EXPECT_EQ(EdgeText(checks.tooClose[0].edge), c.edge);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, HoleSpacing, ::testing::Values(
    // Two vias 0.1 mm apart with 0.2 mm drills overlap: edge -0.1.
    SpacingCase{"Overlapping", 0.1, 0, 0.2, 0.2, 0.15, true, "-0.1"},
    SpacingCase{"OverlappingOnADiagonal", -0.071, 0.071, 0.2, 0.2, 0.15, true, "-0.1"},
    SpacingCase{"JustBelow", 0.3, 0.3, 0.2, 0.2, 0.25, true, "0.224"},
    SpacingCase{"ExactlyTheMinimumIsFine", 0, 0.25, 0.1, 0.1, 0.15, false, ""},
    SpacingCase{"FarApart", 5, 0, 0.2, 0.2, 0.15, false, ""},
    SpacingCase{"LargeAndSmallDrill", 0.6, 0.6, 1.0, 0.2, 0.3, true, "0.249"},
    SpacingCase{"ZeroTurnsTheCheckOff", 0.01, 0, 0.2, 0.2, 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(DrillChecks, HolesTooCloseAreFoundOnAGridAsAllPairsWouldFindThem) {
  // A row of 0.3 mm holes 0.4 mm apart: each neighbour is 0.1 mm edge to
  // edge, the next but one 0.5 mm; with a minimum of 0.15 only neighbours.
  std::vector<Via> row;
  for (int i = 0; i < 40; ++i) row.push_back({"V", 1, 2, -4 + i * 0.4, (i % 3) * 0.001, 0.3});
  const DrillChecks c = Check(2, row, {0.15, 0});
  EXPECT_EQ(c.tooClose.size(), 39u);
  for (const TooClose& t : c.tooClose) EXPECT_LT(t.x1, t.x2);
}

TEST(DrillChecks, TheBandsFindWhatComparingEveryPairFinds) {
  // Random holes of three sizes on a few square millimetres, negative
  // coordinates included: every pair is compared here the slow way.
  std::mt19937 random(29);
  std::uniform_int_distribution<int> at(-2000, 2000);
  const double drills[] = {0.1, 0.2, 0.45};
  std::vector<Via> vias;
  for (int i = 0; i < 300; ++i) {
    vias.push_back({"V", 1, 2, at(random) / 1000.0, at(random) / 1000.0, drills[i % 3]});
  }
  const DrillChecks c = Check(2, vias, {0.15, 0});
  std::size_t expected = 0;
  for (std::size_t i = 0; i < vias.size(); ++i) {
    for (std::size_t j = i + 1; j < vias.size(); ++j) {
      const double dx = std::round(vias[i].x * 1000) - std::round(vias[j].x * 1000);
      const double dy = std::round(vias[i].y * 1000) - std::round(vias[j].y * 1000);
      if (dx == 0 && dy == 0) continue;
      const double edge = std::hypot(dx, dy) / 1000 - (vias[i].drill + vias[j].drill) / 2;
      if (edge < 0.15 - 1e-6) ++expected;
    }
  }
  EXPECT_GT(expected, 100u);
  EXPECT_EQ(c.tooClose.size(), expected);
}

TEST(DrillChecks, AThroughViaOnEightLayersIsAStackOfSeven) {
  const DrillChecks c = Check(8,
                              {{"THRU", 1, 8, 1, 1, 0.3},
                               {"BLIND", 1, 2, 5, 5, 0.1},
                               {"GAP12", 1, 2, 9, 9, 0.1},
                               {"GAP46", 4, 6, 9, 9, 0.1}},
                              {0.15, 6});
  ASSERT_EQ(c.stacks.size(), 8u);
  EXPECT_EQ(c.stacks[7], 1);
  // The blind via and both stacks of the position with a gap.
  EXPECT_EQ(c.stacks[1], 2);
  EXPECT_EQ(c.stacks[2], 1);
  ASSERT_EQ(c.deepStacks.size(), 1u);
  EXPECT_EQ(c.deepStacks[0].depth, 7);
  EXPECT_EQ(WrittenCoordinate(c.deepStacks[0].x, c.deepStacks[0].y, {}), "X1000Y1000");
  EXPECT_EQ(c.deepStacks[0].firstPair, 0);
  // At the limit, or with none, nothing is named.
  EXPECT_TRUE(Check(8, {{"THRU", 1, 8, 1, 1, 0.3}}, {0.15, 7}).deepStacks.empty());
  EXPECT_TRUE(Check(8, {{"THRU", 1, 8, 1, 1, 0.3}}, {0.15, 0}).deepStacks.empty());
}

TEST(DrillChecks, TheSentenceNamesWhatWasFoundAndIsEmptyWhenClean) {
  DrillChecks c;
  EXPECT_EQ(FindingsSentence(c), "");
  c.doubleHits.resize(2);
  c.tooClose.resize(5);
  EXPECT_EQ(FindingsSentence(c), "2 double hits and 5 holes too close: see the report.");
  c.doubleHits.resize(1);
  c.tooClose.clear();
  c.limits.maxStack = 4;
  c.deepStacks.resize(3);
  EXPECT_EQ(FindingsSentence(c), "1 double hit and 3 stacks deeper than 4: see the report.");
  c.tooClose.resize(1);
  EXPECT_EQ(FindingsSentence(c),
            "1 double hit, 1 hole too close and 3 stacks deeper than 4: see the report.");
}

}  // namespace
}  // namespace quorvane::exporting
