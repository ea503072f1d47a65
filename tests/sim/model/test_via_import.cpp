#include "sim/model/via_import.h"

#include <gtest/gtest.h>

namespace quorvane::sim {
namespace {

Board BoardIn(FileUnits units, std::vector<ViaDefinition> defs) {
  Board b;
  b.units = units;
  b.maximumLayer = 4;
  b.viaDefinitions = std::move(defs);
  return b;
}

TEST(MergeViaDefinitions, ReplacesByNameInPlaceAndAppendsTheRest) {
  Board board = BoardIn(FileUnits::Metric,
                        {{"THRU", 0.3, 0, 0, {"-2 0.6 R"}}, {"vp1-2", 0.1, 1, 2, {"-2 0.3 R"}}});
  board.vias = {{1, 5, 5, "N"}};
  const Board imported = BoardIn(
      FileUnits::Metric, {{"vp1-2", 0.2, 1, 3, {"-2 0.4 R"}}, {"vp2-3", 0.25, 2, 3, {"0 0.45 R"}}});
  MergeViaDefinitions(board, imported);
  ASSERT_EQ(board.viaDefinitions.size(), 3u);
  EXPECT_EQ(board.viaDefinitions[0].name, "THRU");
  EXPECT_EQ(board.viaDefinitions[1].name, "vp1-2");
  EXPECT_EQ(board.viaDefinitions[1].drill, 0.2);
  EXPECT_EQ(board.viaDefinitions[1].endLayer, 3);
  EXPECT_EQ(board.viaDefinitions[1].stackLines, std::vector<std::string>{"-2 0.4 R"});
  EXPECT_EQ(board.viaDefinitions[2].name, "vp2-3");
  EXPECT_EQ(board.vias[0].definition, 1u) << "the via keeps its definition";
}

// A name twice: on the board the first of them is replaced, as a search
// from the front finds it; in the import the later one wins.
TEST(MergeViaDefinitions, ANameTwiceReplacesTheFirstAndTheLastImportWins) {
  Board board = BoardIn(FileUnits::Metric, {{"A", 0.1, 1, 2, {}}, {"A", 0.2, 1, 2, {}}});
  const Board imported = BoardIn(
      FileUnits::Metric, {{"A", 0.3, 1, 2, {}}, {"B", 0.4, 1, 2, {}}, {"B", 0.5, 1, 2, {}}});
  MergeViaDefinitions(board, imported);
  ASSERT_EQ(board.viaDefinitions.size(), 3u);
  EXPECT_EQ(board.viaDefinitions[0].drill, 0.3);
  EXPECT_EQ(board.viaDefinitions[1].drill, 0.2);
  EXPECT_EQ(board.viaDefinitions[2].name, "B");
  EXPECT_EQ(board.viaDefinitions[2].drill, 0.5);
}

TEST(MergeViaDefinitions, ConvertsLengthsIntoTheBoardsUnits) {
  Board board = BoardIn(FileUnits::Basic, {});
  const Board imported =
      BoardIn(FileUnits::Metric,
              {{"vp1-2", 0.2, 1, 2, {"-2 0.4 R", "-1 0.4 S 0.2", "0 0.4 OF 90 1 0.2", "0 x R"}}});
  MergeViaDefinitions(board, imported);
  ASSERT_EQ(board.viaDefinitions.size(), 1u);
  const ViaDefinition& def = board.viaDefinitions[0];
  EXPECT_EQ(def.drill, 300000);
  // The finger pad's orientation (90) is an angle and stays; words stay.
  const std::vector<std::string> stack = {"-2 600000 R", "-1 600000 S 300000",
                                          "0 600000 OF 90 1500000 300000", "0 x R"};
  EXPECT_EQ(def.stackLines, stack);
}

struct PadLine {
  const char* name;
  const char* basic;   // as the editor writes it in BASIC units
  const char* metric;  // the same pad in millimetres
};

class PadLineTest : public ::testing::TestWithParam<PadLine> {};

// Only lengths change with the units: angles, spoke counts and words are the
// same numbers in any unit.
TEST_P(PadLineTest, ConvertsOnlyTheFieldsThatAreLengths) {
  Board board = BoardIn(FileUnits::Metric, {});
  MergeViaDefinitions(board, BoardIn(FileUnits::Basic, {{"V", 300000, 1, 2, {GetParam().basic}}}));
  ASSERT_EQ(board.viaDefinitions.size(), 1u);
  EXPECT_EQ(board.viaDefinitions[0].stackLines, std::vector<std::string>{GetParam().metric});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, PadLineTest, ::testing::Values(
    PadLine{"Round", "-2 900000 R", "-2 0.6 R"},
    PadLine{"AnnularInnerDiameter", "-1 900000 A 450000", "-1 0.6 A 0.3"},
    PadLine{"SquareCornerRadius", "0 900000 S 0 -150000", "0 0.6 S 0 -0.1"},
    // Outer diameter, spoke angle, spoke width, spoke count.
    PadLine{"RoundThermal", "-2 3000000 RT 3000000 0 750000 4", "-2 2 RT 2 0 0.5 4"},
    PadLine{"SquareThermal", "-2 3000000 ST 3300000 45 750000 4", "-2 2 ST 2.2 45 0.5 4"},
    // Orientation 90, length, offset, corner radius, drill, plated flag.
    PadLine{"FingerWithDrill", "0 900000 RF 90 3000000 150000 75000 450000 Y",
            "0 0.6 RF 90 2 0.1 0.05 0.3 Y"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace quorvane::sim
