#include "sim/generator/board_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "host/failure.h"
#include "sim/model/board_reader.h"
#include "sim/model/board_writer.h"
#include "sim/model/file_io.h"
#include "tests/sim/model/board_compare.h"

namespace quorvane::sim {
namespace {

GeneratorOptions Options(std::int32_t layers, std::int32_t vias, std::uint64_t seed) {
  GeneratorOptions o;
  o.layers = layers;
  o.vias = vias;
  o.seed = seed;
  return o;
}

TEST(BoardGenerator, SameSeedSameBoardOtherSeedOtherBoard) {
  const std::string a = FormatBoard(GenerateBoard(Options(12, 500, 42)));
  EXPECT_EQ(a, FormatBoard(GenerateBoard(Options(12, 500, 42))));
  EXPECT_NE(a, FormatBoard(GenerateBoard(Options(12, 500, 43))));
}

TEST(BoardGenerator, HoldsEveryKindOfViaAndSeveralDrills) {
  const Board board = GenerateBoard(Options(8, 600, 3));
  ASSERT_EQ(board.vias.size(), 600u);
  EXPECT_EQ(board.maximumLayer, 8);

  int through = 0, blind = 0, buried = 0, stacked = 0;
  std::set<double> drills;
  std::set<std::tuple<double, double, std::size_t>> sites;
  for (std::size_t i = 0; i < board.vias.size(); ++i) {
    const ViaInstance& v = board.vias[i];
    const ViaDefinition& def = board.viaDefinitions[v.definition];
    const std::int32_t s = StartLayerOf(board, def), e = EndLayerOf(board, def);
    ASSERT_TRUE(1 <= s && s < e && e <= 8) << def.name;
    drills.insert(def.drill);
    EXPECT_TRUE(sites.insert({v.x, v.y, v.definition}).second) << "via " << i << " repeats";
    if (s == 1 && e == 8) {
      ++through;
    } else if (s == 1 || e == 8) {
      ++blind;
    } else {
      ++buried;
    }
    if (i > 0) {
      const ViaInstance& before = board.vias[i - 1];
      const ViaDefinition& prev = board.viaDefinitions[before.definition];
      if (before.x == v.x && before.y == v.y && EndLayerOf(board, prev) == s) ++stacked;
    }
  }
  EXPECT_GT(through, 0);
  EXPECT_GT(blind, 0);
  EXPECT_GT(buried, 0);
  EXPECT_GT(stacked, 0);
  EXPECT_GE(drills.size(), 4u);
  bool negative = false;
  for (const ViaInstance& v : board.vias) negative = negative || v.x < 0 || v.y < 0;
  EXPECT_TRUE(negative);
}

TEST(BoardGenerator, NamesLayersTopInnerBottom) {
  const Board board = GenerateBoard(Options(4, 0, 1));
  const std::map<std::int32_t, std::string> names = {
      {1, "Top"}, {2, "Inner1"}, {3, "Inner2"}, {4, "Bottom"}};
  EXPECT_EQ(board.layerNames, names);
  EXPECT_TRUE(board.vias.empty());
}

TEST(BoardGenerator, TwoLayerBoardHasOnlyThroughVias) {
  const Board board = GenerateBoard(Options(2, 50, 9));
  ASSERT_EQ(board.vias.size(), 50u);
  for (const ViaInstance& v : board.vias) {
    const ViaDefinition& def = board.viaDefinitions[v.definition];
    EXPECT_EQ(StartLayerOf(board, def), 1);
    EXPECT_EQ(EndLayerOf(board, def), 2);
  }
}

TEST(BoardGenerator, RefusesImpossibleBoards) {
  EXPECT_THROW(GenerateBoard(Options(1, 10, 1)), Failure);
  EXPECT_THROW(GenerateBoard(Options(4, -1, 1)), Failure);
}

TEST(BoardGenerator, BundledExampleIsTheGeneratorsOwn) {
  const std::string source = testsupport::EnvFolder("QUORVANE_SOURCE_DIR");
  ASSERT_FALSE(source.empty()) << "QUORVANE_SOURCE_DIR is not set";
  const std::string path = source + "/examples/example-8layer.asc";
  const Board expected = GenerateBoard(Options(8, 300, 1));
  EXPECT_TRUE(ReadTextFile(path) == FormatBoard(expected))
      << path << " differs; regenerate it: board-gen --layers 8 --vias 300 --seed 1 -o " << path;
  testsupport::ExpectSameBoard(ReadBoard(path), expected);
}

}  // namespace
}  // namespace quorvane::sim
