/*
 * Checks how CollectDrillSizes turns the hits of each layer pair into a table of tools, one per
 * distinct drill size in ascending order, and how a flag and a limit narrow that table. Pair
 * builds the input with hits named v1, v2 and so on; Sizes and Names read the result back. Names
 * goes through ToolHit, because a tool stores positions into its pair's hits and is of use only
 * together with that pair. The last tests take the helpers for size lists, sorting and position
 * lookup on their own.
 */
#include "export/drill_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/support/fake_services.h"

namespace quorvane::exporting {
namespace {

ViaHit Hit(const std::string& name, double drill) {
  ViaHit h;
  h.Name = name;
  h.DrillSize = drill;
  return h;
}

LayerPair Pair(std::vector<double> drills) {
  LayerPair p;
  p.Label = "1-2:  (Top --- Bottom )";
  // Names count from 1 while positions count from 0, so "v3" is the hit at position 2.
  for (std::size_t i = 0; i < drills.size(); ++i)
    p.Hits.push_back(Hit("v" + std::to_string(i + 1), drills[i]));
  // The count is kept apart from the vector and has to agree with it; the failure test below
  // breaks just this agreement.
  p.HitCount = static_cast<std::int32_t>(p.Hits.size());
  return p;
}

std::vector<double> Sizes(const LayerPair& p) {
  std::vector<double> sizes;
  for (const DrillTool& t : p.Tools) sizes.push_back(t.Size);
  return sizes;
}

// The names of the tool's hits, as the pair holds them.
std::vector<std::string> Names(const LayerPair& p, const DrillTool& t) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < t.Hits.size(); ++k) names.push_back(ToolHit(p, t, k).Name);
  return names;
}

TEST(CollectDrillSizes, GroupsHitsBySizeInAscendingOrderKeepingHitOrder) {
  testsupport::FakeServices fake;
  // 0.2 comes first in the input, but 0.15 is smaller, so v2 forms tool 0 and tool 1 lists v1
  // before v3.
  std::vector<LayerPair> pairs{Pair({0.2, 0.15, 0.2})};
  EXPECT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  ASSERT_EQ(pairs[0].Tools.size(), 2u);
  EXPECT_EQ(pairs[0].Tools[0].Size, 0.15);
  EXPECT_EQ(pairs[0].Tools[0].HitCount, 1);
  EXPECT_EQ(Names(pairs[0], pairs[0].Tools[0]), (std::vector<std::string>{"v2"}));
  EXPECT_EQ(pairs[0].Tools[1].Size, 0.2);
  EXPECT_EQ(pairs[0].Tools[1].HitCount, 2);
  EXPECT_EQ(Names(pairs[0], pairs[0].Tools[1]), (std::vector<std::string>{"v1", "v3"}));
  EXPECT_TRUE(fake.messages.shown.empty());
}

// One row of the table. toolSizes and toolHits run in parallel, one entry per expected tool, and
// name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct OptionCase {
  const char* name;
  std::int16_t partialOnly;
  double limit;
  std::vector<double> drills;
  std::vector<double> toolSizes;
  std::vector<std::int32_t> toolHits;
};

class CollectDrillSizesOption : public ::testing::TestWithParam<OptionCase> {};

// With the flag at -1 and the limit at 0.2, the drills 0.25, 0.2, 0.25, 0.2 leave one tool with 2
// hits; with the flag at 0 the same drills give two tools of 2 hits each. Drills of zero or below
// get no tool in either mode.
TEST_P(CollectDrillSizesOption, KeepsTheSizesTheOptionAllows) {
  const OptionCase& c = GetParam();
  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs{Pair(c.drills)};
  EXPECT_FALSE(testsupport::ReportsError(
      fake.messages, [&] { CollectDrillSizes(pairs, c.partialOnly, c.limit, fake.services); }));
  EXPECT_EQ(Sizes(pairs[0]), c.toolSizes);
  std::vector<std::int32_t> hits;
  for (const DrillTool& t : pairs[0].Tools) hits.push_back(t.HitCount);
  EXPECT_EQ(hits, c.toolHits);
  // The pair's own hits are never touched by the option.
  EXPECT_EQ(pairs[0].HitCount, static_cast<std::int32_t>(c.drills.size()));
  EXPECT_TRUE(fake.messages.shown.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CollectDrillSizesOption, ::testing::Values(
    OptionCase{"OnLimitIsInclusive",     -1, 0.2,  {0.25, 0.2, 0.25, 0.2}, {0.2},        {2}},
    OptionCase{"OffIgnoresTheLimit",      0, 0.2,  {0.25, 0.2, 0.25, 0.2}, {0.2, 0.25},  {2, 2}},
    OptionCase{"AnyNonZeroFlagIsOn",      1, 0.2,  {0.25, 0.2},            {0.2},        {1}},
    OptionCase{"OnWithLimitZeroKeepsNone",-1, 0,   {0.3, 0.2, 1.0},        {},           {}},
    OptionCase{"ZeroDrillIsNoToolOff",    0, 0,    {0, 0.3, 0, -0.1},      {0.3},        {1}},
    OptionCase{"ZeroDrillIsNoToolOn",    -1, 1.0,  {0, 0.3, -0.1},         {0.3},        {1}},
    OptionCase{"OnlyPadsGiveNoTools",     0, 0,    {0, 0, -1},             {},           {}},
    OptionCase{"NoHits",                  0, 0,    {},                     {},           {}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CollectDrillSizes, SizesOneBitApartAreTwoTools) {
  testsupport::FakeServices fake;
  const double a = 0.3;
  // The next double above 0.3. Grouping with a tolerance or on rounded text would merge the two
  // sizes into one tool.
  const double b = std::nextafter(a, 1.0);
  std::vector<LayerPair> pairs{Pair({b, a, b})};
  CollectDrillSizes(pairs, 0, 0, fake.services);
  EXPECT_EQ(Sizes(pairs[0]), (std::vector<double>{a, b}));
}

TEST(CollectDrillSizes, PairsWithoutHitsDoNotStopTheOthers) {
  testsupport::FakeServices fake;
  // The empty pair stands in the middle, so leaving the loop there would show up as a missing
  // table in the third pair.
  std::vector<LayerPair> pairs{Pair({0.3}), Pair({}), Pair({0.4, 0.3})};
  EXPECT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  EXPECT_EQ(Sizes(pairs[0]), (std::vector<double>{0.3}));
  EXPECT_TRUE(pairs[1].Tools.empty());
  EXPECT_EQ(Sizes(pairs[2]), (std::vector<double>{0.3, 0.4}));
}

// The 16-bit counter of old lost the whole pair and every later one here.
TEST(CollectDrillSizes, KeepsEveryHitOfAPairPast32767) {
  testsupport::FakeServices fake;
  std::vector<double> drills(40000);
  // Every fourth hit is 0.3, which makes 10000 of them and leaves 30000 at 0.2. Both the pair's
  // total and the order of the tools can be told from these counts.
  for (std::size_t i = 0; i < drills.size(); ++i) drills[i] = i % 4 == 0 ? 0.3 : 0.2;
  std::vector<LayerPair> pairs{Pair(drills), Pair({0.5})};
  EXPECT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  ASSERT_EQ(pairs[0].Tools.size(), 2u);
  EXPECT_EQ(pairs[0].Tools[0].HitCount, 30000);
  EXPECT_EQ(pairs[0].Tools[1].HitCount, 10000);
  // Each tool holds room for its own hits, not for the whole pair's.
  EXPECT_EQ(pairs[0].Tools[0].Hits.capacity(), 30000u);
  // An exact capacity needs the space reserved from the tool's own count; growing by push_back
  // would normally overshoot it.
  EXPECT_EQ(pairs[0].Tools[1].Hits.capacity(), 10000u);
  EXPECT_EQ(Sizes(pairs[1]), (std::vector<double>{0.5}));
  EXPECT_TRUE(fake.messages.shown.empty());
}

TEST(CollectDrillSizes, InvariantsHoldOnAGeneratedPair) {
  // The seed is fixed, but the standard leaves the distribution's algorithm to the library, so the
  // drawn sizes may differ between platforms. The checks below therefore compare relations and not
  // fixed counts.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 11);
  std::vector<double> drills;
  for (int i = 0; i < 3000; ++i) drills.push_back(0.05 * pick(random));  // includes 0
  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs{Pair(drills)};
  ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  const LayerPair& pair = pairs[0];

  std::int32_t total = 0;
  for (std::size_t k = 0; k < pair.Tools.size(); ++k) {
    const DrillTool& tool = pair.Tools[k];
    if (k > 0) {
      // Strictly less, so a size that appears twice fails as well as a wrong order.
      EXPECT_LT(pair.Tools[k - 1].Size, tool.Size);
    }
    EXPECT_GE(tool.HitCount, 1);
    EXPECT_EQ(tool.Hits.size(), static_cast<std::size_t>(tool.HitCount));
    // Hits of a tool are exactly the pair's hits of that size, in pair order.
    std::vector<std::string> expected;
    for (const ViaHit& h : pair.Hits) {
      // Exact comparison works because equal picks give the same product with 0.05, bit for bit.
      if (h.DrillSize == tool.Size) expected.push_back(h.Name);
    }
    EXPECT_EQ(Names(pair, tool), expected);
    total += tool.HitCount;
  }
  const auto zeros = std::count_if(pair.Hits.begin(), pair.Hits.end(),
                                   [](const ViaHit& h) { return h.DrillSize == 0; });
  // Without a zero drill in the sample the sum below would say nothing about leaving such hits
  // out.
  EXPECT_GT(zeros, 0);
  // Each hit is either in one tool or has drill 0, so a hit lost or counted twice breaks this sum.
  EXPECT_EQ(total + zeros, pair.HitCount);
}

TEST(CollectDrillSizes, AFailureKeepsEarlierTablesAndEmptiesTheRest) {
  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs{Pair({0.3}), Pair({0.4, 0.5}), Pair({0.6})};
  pairs[1].HitCount = 3;  // one more than the pair holds
  // A leftover tool in the pair after the failing one. It has to go even though that pair's 0.6
  // hit is never collected.
  pairs[2].Tools.push_back(DrillTool{});
  EXPECT_TRUE(testsupport::ReportsError(fake.messages,
                                        [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  EXPECT_EQ(fake.messages.shown,
            (std::vector<std::string>{
                "Error 9 Subscript out of range in function 'CollectDrillSizes'."}));
  EXPECT_EQ(Sizes(pairs[0]), (std::vector<double>{0.3}));
  EXPECT_TRUE(pairs[1].Tools.empty());
  EXPECT_TRUE(pairs[2].Tools.empty());
}

TEST(SizeList, AppendsOnlyNewValuesByExactEquality) {
  testsupport::RecordingMessages messages;
  std::vector<double> list;
  EXPECT_FALSE(HasElementsDbl(list));
  EXPECT_FALSE(ContainsDbl(0.2, list));
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so it and 0.3 both stay in the list. The call
  // returns true for the repeated 0.2 and 0.15 too, so its result does not tell whether a value
  // was added.
  for (double v : {0.2, 0.15, 0.2, 0.1 + 0.2, 0.3, 0.15})
    EXPECT_TRUE(AppendToArrayDblIfnew(v, list, messages));
  EXPECT_EQ(list, (std::vector<double>{0.2, 0.15, 0.1 + 0.2, 0.3}));
  EXPECT_TRUE(HasElementsDbl(list));
  EXPECT_TRUE(ContainsDbl(0.3, list));
  EXPECT_FALSE(ContainsDbl(0.25, list));
  EXPECT_TRUE(messages.shown.empty());
}

// The bounds are inclusive, as the tool table calls it (0 to n - 1).
TEST(QuickSort, SortsOnlyTheGivenRange) {
  std::vector<double> list{9, 5, 3, 4, 1, 0};
  // Positions 1 to 4 hold 5, 3, 4, 1 and become 1, 3, 4, 5. The 9 and the 0 outside would move if
  // either bound were off by one.
  QuickSort(list, 1, 4);
  EXPECT_EQ(list, (std::vector<double>{9, 1, 3, 4, 5, 0}));
}

// A tool keeps where its hits are in the pair; a position past either table
// reads as an array index out of range, as the writer reports it.
TEST(ToolHit, IsThePairsHitAtTheToolsPositionAndChecksBothBounds) {
  const LayerPair pair = Pair({0.3, 0.2, 0.3});
  // Entry 1 of the tool is position 2 in the pair, which is the hit v3.
  DrillTool tool{0.3, 2, {0, 2}};
  EXPECT_EQ(ToolHit(pair, tool, 1).Name.str(), "v3");
  // The first tool points to position 3 where the pair has only 0 to 2; the second has no
  // positions at all, so entry 0 is already past its own table.
  for (const DrillTool& bad : {DrillTool{0.3, 1, {3}}, DrillTool{0.3, 1, {}}}) {
    try {
      ToolHit(pair, bad, 0);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), err::kSubscript);
    }
  }
}

}  // namespace
}  // namespace quorvane::exporting
