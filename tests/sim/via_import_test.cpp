#include "sim/via_import.h"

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

}  // namespace
}  // namespace quorvane::sim
