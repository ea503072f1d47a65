/*
 * Checks the text that FormatBoard and WriteBoard make of a Board. The round-trip tests format a
 * board, parse the text again and compare both boards, so a change in the writer that the reader
 * does not follow shows up as a difference. Other tests look at the raw text itself: line ends,
 * first and last line, and the spelling of numbers. The write tests use good and bad paths in a
 * temporary folder and compare the Failure number of each attempt.
 */
#include "sim/model/board_writer.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "host/failure.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_reader.h"
#include "tests/sim/model/board_compare.h"
#include "tests/support/file_probes.h"

namespace quorvane::sim {
namespace {

class RoundTripTest : public ::testing::TestWithParam<FileUnits> {};

TEST_P(RoundTripTest, ReaderOpensItsOwnExport) {
  GeneratorOptions options;
  options.layers = 10;
  options.vias = 400;
  options.seed = 7;
  // Only the unit differs between the runs, so a failure in a single run points at the handling of
  // that unit.
  options.units = GetParam();
  const Board board = GenerateBoard(options);
  testsupport::ExpectSameBoard(ParseBoard(FormatBoard(board)), board);
}

INSTANTIATE_TEST_SUITE_P(AllUnits, RoundTripTest,
                         ::testing::Values(FileUnits::Mils, FileUnits::Metric, FileUnits::Inches,
                                           FileUnits::Basic));

TEST(BoardWriter, RoundTripKeepsNumbersThatAreNoShortDecimals) {
  Board board;
  board.units = FileUnits::Mils;
  board.maximumLayer = 3;
  board.layerNames = {{1, "Top Side"}, {3, "Bottom"}};
  // Neither drill has a short decimal form: cut to six digits, they would come back as 0.3 and
  // 0.333333 and the comparison would fail.
  board.viaDefinitions = {{"A", 0.1 + 0.2, 0, 0, {}}, {"B", 1.0 / 3, 2, 3, {"-2 7.5 R"}}};
  board.vias = {{1, -1e-7, 123456789.125, "N1"}, {0, 2.0 / 3, -0.0, "N1"}, {0, 5, 5, "N2"}};
  Board back = ParseBoard(FormatBoard(board));
  // The writer names every layer, so the unnamed one comes back by its
  // generated name.
  EXPECT_EQ(back.layerNames.at(2), "Layer 2");
  // The board that went in has no entry for layer 2, so this one must go before the two are
  // compared.
  back.layerNames.erase(2);
  testsupport::ExpectSameBoard(back, board);
}

TEST(BoardWriter, EveryLineEndsInCrLf) {
  GeneratorOptions options;
  options.vias = 20;
  const std::string text = FormatBoard(GenerateBoard(options));
  ASSERT_TRUE(text.ends_with("\r\n*END*     OF ASCII OUTPUT FILE\r\n"));
  EXPECT_TRUE(text.starts_with("!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0\r\n"));
  // Checks both directions, since either character could stand alone. The bounds tests keep the
  // look-behind and look-ahead inside the text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
    }
  }
}

TEST(BoardWriter, RealExportSurvivesARoundTrip) {
  const std::string dir = testsupport::EnvFolder("QUORVANE_SHARED_DIR");
  if (dir.empty()) GTEST_SKIP() << "the shared real board exports are not beside this checkout";
  const Board board = ReadBoard(dir + "/boards/padstack-v2022.asc");
  testsupport::ExpectSameBoard(ParseBoard(FormatBoard(board)), board);
}

struct NumberCase {
  double value;
  const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The expected text never has an exponent, so 1e-7 is written out, and it keeps as many digits as
// the value needs to read back unchanged.
TEST_P(FormatNumberTest, PlainShortestDecimal) {
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTest, ::testing::Values(
    NumberCase{0, "0"},
    NumberCase{0.1, "0.1"},
    NumberCase{-0.5, "-0.5"},
    NumberCase{1409700, "1409700"},
    NumberCase{150000000, "150000000"},
    NumberCase{1e-7, "0.0000001"},
    NumberCase{0.1 + 0.2, "0.30000000000000004"}));
// clang-format on

class WriteFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("sim-writer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Owner rights come back first, because files in a folder without write permission cannot be
    // deleted and remove_all could fail.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }
  // Gives the number of the Failure that writing an empty board ends with, or 0 when it succeeds.
  // Other exceptions pass through and fail the test.
  static std::int32_t FailureNumber(const std::string& path) {
    try {
      WriteBoard(Board{}, path);
    } catch (const Failure& f) {
      return f.number();
    }
    return 0;
  }
  std::filesystem::path dir_;
};

TEST_F(WriteFailureTest, MapsFileSystemErrorsToRuntimeNumbers) {
  EXPECT_EQ(FailureNumber((dir_ / "missing" / "out.asc").string()), err::kPathNotFound);
  EXPECT_EQ(FailureNumber(dir_.string()), err::kPathFileAccess);
  EXPECT_EQ(FailureNumber((dir_ / "ok.asc").string()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ok.asc"));
}

TEST_F(WriteFailureTest, ReadOnlyFolderIsPermissionDenied) {
  if (!testsupport::ReadOnlyFoldersRefuseNewFiles())
    GTEST_SKIP() << "folder permission bits stop nobody here (root, or Windows)";
  // Execute permission stays, so the path can still be looked up and it is the creation of the
  // file that is refused.
  std::filesystem::permissions(
      dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(FailureNumber((dir_ / "out.asc").string()), err::kPermissionDenied);
}

}  // namespace
}  // namespace quorvane::sim
