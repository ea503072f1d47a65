#include "export/drill_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "export/drill_tools.h"
#include "settings/keys.h"
#include "tests/export/drill_writer_support.h"
#include "tests/support/fake_services.h"
#include "tests/support/named_locale.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

TEST(DrillFile, WorkedExampleComesOutByteForByte) {
  testsupport::TempFolder folder;
  testsupport::FakeServices fake;
  fake.store.values[settings::keys::kFNprefix] = "PVias";
  std::vector<LayerPair> pairs{
      PairOf(0, {At(0.5, -0.25, 0.2), At(0, 0.1, 0.15), At(0.12, 0.2, 0.2)})};

  std::vector<std::string> names;
  ASSERT_TRUE(GenerateFilenames(pairs, folder.FolderText(), "PVias", fake.services, names));
  ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  ASSERT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));

  EXPECT_EQ(names, (std::vector<std::string>{folder.FolderText() + "PVias1-2.drl"}));
  EXPECT_EQ(
      testsupport::ReadBytes(names[0]),
      "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.15\r\nX0Y100\r\nT2C0.2\r\nX500Y-250\r\nX120Y200\r\nM30\r\n");
  EXPECT_TRUE(fake.messages.shown.empty());
  // Nothing but the drill file is left in the folder.
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"PVias1-2.drl"}));
}

struct CoordinateCase {
  double value;
  const char* text;
};

class CoordinateTextCase : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(CoordinateTextCase, IsWholeThousandthsRoundedDown) {
  EXPECT_EQ(CoordinateText(GetParam().value), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CoordinateTextCase, ::testing::Values(
    CoordinateCase{0.5, "500"},
    CoordinateCase{-0.5, "-500"},
    CoordinateCase{0, "0"},
    CoordinateCase{-0.0, "0"},
    CoordinateCase{0.12, "120"},
    CoordinateCase{-0.25, "-250"},
    CoordinateCase{-0.0001, "-1"},
    CoordinateCase{-1e-7, "0"},          // within the tolerance below zero
    CoordinateCase{0.0004, "0"},
    CoordinateCase{0.000999, "0"},
    CoordinateCase{0.0009996, "1"},      // within the tolerance of a thousandth
    CoordinateCase{1.005, "1005"},       // 1004.9999999999999 before the tolerance
    CoordinateCase{123.456, "123456"},
    CoordinateCase{-98.765, "-98765"},
    CoordinateCase{2.0005, "2000"},
    CoordinateCase{1e12, "1000000000000000"}
));
// clang-format on

TEST(CoordinateText, ValuesBeyondA64BitIntegerAreAnOverflow) {
  for (double v : {1e16, -1e16, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    try {
      CoordinateText(v);
      ADD_FAILURE() << "no failure for " << v;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), err::kOverflow) << v;
    }
  }
  EXPECT_EQ(CoordinateText(9.2e15), "9200000000000000000");
}

class ToolLineCase : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolLineCase, NumbersFromOneAndWritesTheSizeWithAPoint) {
  // Whatever digits, separator and signs the locale writes natively.
  for (const char* name : {"en_US", "de_DE", "ar_EG", "fa_IR", "bn_BD", "sv_SE", "he_IL", "C"}) {
    platform::SeparatorNumbers locale = testsupport::NamedLocale(name);
    ExpectToolLine(GetParam(), locale, name);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ToolLineCase, ::testing::ValuesIn(kToolCases));

TEST(DrillFile, CommaLocaleKeepsPointsInToolLinesAndNoneInCoordinates) {
  platform::SeparatorNumbers locale = testsupport::NamedLocale("de_DE");
  testsupport::RecordingMessages messages;
  testsupport::MemoryStore store;
  Services services{messages, locale, store};
  std::vector<LayerPair> pairs{PairOf(0, {At(1.25, -3.5, 0.35), At(0.001, 2, 0.35)})};
  ASSERT_FALSE(
      testsupport::ReportsError(messages, [&] { CollectDrillSizes(pairs, 0, 0, services); }));
  EXPECT_EQ(DrillFileText(pairs[0], services),
            "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.35\r\nX1250Y-3500\r\nX1Y2000\r\nM30\r\n");
}

TEST(DrillFile, HitsFollowTheirToolInCollectedOrder) {
  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs{
      PairOf(0, {At(3, 3, 0.4), At(1, 1, 0.3), At(2, 2, 0.4), At(0, 0, 0.3)})};
  ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  EXPECT_EQ(DrillFileText(pairs[0], fake.services),
            "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.3\r\nX1000Y1000\r\nX0Y0\r\n"
            "T2C0.4\r\nX3000Y3000\r\nX2000Y2000\r\nM30\r\n");
}

struct NamesCase {
  const char* name;
  const char* folder;
  const char* prefix;
  std::int32_t layers;
  std::vector<std::string> expected;
};

class FileNamesCase : public ::testing::TestWithParam<NamesCase> {};

TEST_P(FileNamesCase, JoinFolderPrefixAndLayerNumbers) {
  const NamesCase& c = GetParam();
  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs;
  for (std::int32_t i = 0; i + 1 < c.layers; ++i) pairs.push_back(PairOf(i, {}));
  std::vector<std::string> names{"stale"};
  EXPECT_TRUE(GenerateFilenames(pairs, c.folder, c.prefix, fake.services, names));
  EXPECT_EQ(names, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FileNamesCase, ::testing::Values(
    NamesCase{"TwelveLayers", "/out/", "PVias", 12, {
        "/out/PVias1-2.drl", "/out/PVias2-3.drl", "/out/PVias3-4.drl", "/out/PVias4-5.drl",
        "/out/PVias5-6.drl", "/out/PVias6-7.drl", "/out/PVias7-8.drl", "/out/PVias8-9.drl",
        "/out/PVias9-10.drl", "/out/PVias10-11.drl", "/out/PVias11-12.drl"}},
    NamesCase{"EmptyPrefix", "/out/", "", 4, {"/out/1-2.drl", "/out/2-3.drl", "/out/3-4.drl"}},
    NamesCase{"FolderWithoutSeparator", "/jobs/out", "PVias", 3,
              {"/jobs/outPVias1-2.drl", "/jobs/outPVias2-3.drl"}},
    NamesCase{"NoPairs", "/out/", "PVias", 1, {}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The run's own prefix names the files; the store is not asked, so neither a
// prefix stored since nor a store that cannot be read changes them.
TEST(GenerateFilenames, UsesTheRunsPrefixNotTheStore) {
  testsupport::FakeServices fake;
  fake.store.values[settings::keys::kFNprefix] = "FROMCLI";
  std::vector<LayerPair> pairs{PairOf(0, {}), PairOf(1, {})};
  std::vector<std::string> names;
  EXPECT_TRUE(GenerateFilenames(pairs, "/out/", "PVias", fake.services, names));
  EXPECT_EQ(names, (std::vector<std::string>{"/out/PVias1-2.drl", "/out/PVias2-3.drl"}));

  fake.store.readFailure = Failure(err::kPermissionDenied, "Permission denied");
  EXPECT_TRUE(GenerateFilenames(pairs, "/out/", "PVias", fake.services, names));
  EXPECT_EQ(names, (std::vector<std::string>{"/out/PVias1-2.drl", "/out/PVias2-3.drl"}));
  EXPECT_TRUE(fake.messages.shown.empty());
}

TEST(GenerateFilenames, AFailureIsReportedAndLeavesNoNames) {
  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs{PairOf(0, {}), PairOf(1, {})};
  pairs[1].Label = "no colon";
  std::vector<std::string> names;
  EXPECT_FALSE(GenerateFilenames(pairs, "/out/", "PVias", fake.services, names));
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(fake.messages.shown,
            (std::vector<std::string>{"GenerateFilenames: 5 Invalid procedure call or argument"}));
}

TEST_F(WriteFilesTest, EveryPairGetsAFileEvenWithoutTools) {
  std::vector<LayerPair> pairs{PairOf(0, {}), PairOf(1, {At(1, 1, 0.3)})};
  pairs[1].Tools.push_back(DrillTool{0.3, 1, {0}});
  const auto names = NamesFor(2);
  EXPECT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));
  EXPECT_EQ(testsupport::ReadBytes(names[0]), kEmptyFile);
  EXPECT_EQ(testsupport::ReadBytes(names[1]),
            "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.3\r\nX1000Y1000\r\nM30\r\n");
}

TEST_F(WriteFilesTest, ReplacesAnOlderFileInsteadOfAppending) {
  const auto names = NamesFor(1);
  testsupport::WriteBytes(names[0], std::string(5000, 'x'));
  std::vector<LayerPair> pairs{PairOf(0, {})};
  EXPECT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));
  EXPECT_EQ(testsupport::ReadBytes(names[0]), kEmptyFile);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"1-2.drl"}));
}

// A file of the set that cannot be made or replaced: every file of the
// earlier run stays as it was, so the folder never holds a mixed set.
struct BrokenSetCase {
  const char* name;
  const char* message;
  void (*breakIt)(const fs::path& second);
};

class WriteFilesSetTest : public WriteFilesTest,
                          public ::testing::WithParamInterface<BrokenSetCase> {};

TEST_P(WriteFilesSetTest, LeavesEveryOldFileAsItWas) {
  const auto names = NamesFor(3);
  for (const std::string& name : names) testsupport::WriteBytes(name, "earlier run\r\n");
  GetParam().breakIt(names[1]);
  std::vector<LayerPair> pairs{PairOf(0, {}), PairOf(1, {}), PairOf(2, {})};
  if (std::string(GetParam().name) == "TextOverflows") {
    pairs[1] = PairOf(1, {At(1e20, 0, 0.3)});
    pairs[1].Tools.push_back(DrillTool{0.3, 1, {0}});
  }

  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));
  EXPECT_EQ(fake.messages.shown, (std::vector<std::string>{GetParam().message}));
  EXPECT_EQ(testsupport::ReadBytes(names[0]), "earlier run\r\n");
  EXPECT_EQ(testsupport::ReadBytes(names[2]), "earlier run\r\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"1-2.drl", "2-3.drl", "3-4.drl"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, WriteFilesSetTest, ::testing::Values(
    BrokenSetCase{"ReadOnly", "WriteFiles: 70 Permission denied (2-3.drl)",
                  [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read); }},
    BrokenSetCase{"AFolderOfThatName", "WriteFiles: 75 Not a regular file (2-3.drl)",
                  [](const fs::path& f) { fs::remove(f); fs::create_directory(f); }},
    BrokenSetCase{"TextOverflows", "WriteFiles: 6 Overflow (2-3.drl)",
                  [](const fs::path&) {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(WriteFilesTest, MissingFolderIsPathNotFound) {
  std::vector<LayerPair> pairs{PairOf(0, {})};
  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, {folder.FolderText() + "gone/1-2.drl"}}, fake.services);
  }));
  EXPECT_EQ(fake.messages.shown,
            (std::vector<std::string>{"WriteFiles: 76 Path not found (1-2.drl)"}));
}

TEST_F(WriteFilesTest, AFolderOfThatNameIsAFailure) {
  fs::create_directory(folder.Dir() / "1-2.drl");
  std::vector<LayerPair> pairs{PairOf(0, {})};
  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, NamesFor(1)}, fake.services);
  }));
  EXPECT_EQ(fake.messages.shown,
            (std::vector<std::string>{"WriteFiles: 75 Not a regular file (1-2.drl)"}));
  EXPECT_TRUE(fs::is_directory(folder.Dir() / "1-2.drl"));
}

// A name close to the file system's 255 bytes: only the temporary file was
// too long once, since it added its suffix to the whole name.
TEST_F(WriteFilesTest, ANameNearTheLengthLimitIsWritten) {
  const std::string name = std::string(248, 'P') + "1-2.drl";
  std::vector<LayerPair> pairs{PairOf(0, {})};
  EXPECT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, {folder.FolderText() + name}}, fake.services);
  })) << fake.messages.shown[0];
  EXPECT_TRUE(fake.messages.shown.empty());
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{name}));
  EXPECT_EQ(testsupport::ReadBytes(folder.FolderText() + name), kEmptyFile);
}

TEST_F(WriteFilesTest, APairWithoutANameStopsBeforeAnyFile) {
  std::vector<LayerPair> pairs{PairOf(0, {}), PairOf(1, {})};
  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, NamesFor(1)}, fake.services);
  }));
  EXPECT_EQ(fake.messages.shown,
            (std::vector<std::string>{"WriteFiles: 9 Subscript out of range"}));
  EXPECT_TRUE(folder.Entries().empty());
  // After GenerateFilenames failed there are no names at all: nothing is written.
  fake.messages.shown.clear();
  testsupport::TempFolder other;
  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, {}}, fake.services);
  }));
  EXPECT_EQ(fake.messages.shown,
            (std::vector<std::string>{"WriteFiles: 9 Subscript out of range"}));
}

TEST_F(WriteFilesTest, ASizeThatCannotBeFormattedLeavesAnEmptySizeAndGoesOn) {
  fake.locale.failure = Failure(err::kOverflow, "Overflow");
  EXPECT_EQ(DoubleToString(0.3, fake.services), "");
  std::vector<LayerPair> pairs{PairOf(0, {At(1, 2, 0.3)})};
  pairs[0].Tools.push_back(DrillTool{0.3, 1, {0}});
  const auto names = NamesFor(1);
  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));
  EXPECT_EQ(fake.messages.shown, (std::vector<std::string>{"'DoubleToString': 6 Overflow",
                                                           "'DoubleToString': 6 Overflow"}));
  EXPECT_EQ(testsupport::ReadBytes(names[0]),
            "M48\r\nMETRIC,TZ\r\n%\r\nT1C\r\nX1000Y2000\r\nM30\r\n");
}

// The 16-bit counter of old stopped here; every hole must reach the file.
TEST_F(WriteFilesTest, APairOf40000HitsKeepsEveryHole) {
  std::vector<ViaHit> hits;
  for (int i = 0; i < 40000; ++i) hits.push_back(At(i * 0.001, -i * 0.002, i % 2 ? 0.3 : 0.25));
  std::vector<LayerPair> pairs{PairOf(0, hits)};
  ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  const auto names = NamesFor(1);
  ASSERT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));
  const std::string text = testsupport::ReadBytes(names[0]);
  std::size_t holes = 0;
  for (std::size_t at = text.find("\r\nX"); at != std::string::npos;
       at = text.find("\r\nX", at + 1))
    ++holes;
  EXPECT_EQ(holes, 40000u);
  EXPECT_NE(text.find("\r\nT1C0.25\r\nX0Y0\r\nX2Y-4\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nT2C0.3\r\nX1Y-2\r\nX3Y-6\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nX39999Y-79998\r\nM30\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::exporting
