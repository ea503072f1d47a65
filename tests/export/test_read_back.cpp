#include "export/read_back.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

using testsupport::TempFolder;
using testsupport::WriteFile;

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class ReadLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLinesTest, SplitsAtEveryTerminatorWithoutATrailingEmptyLine) {
  TempFolder folder;
  const std::string path = WriteFile(folder.File("lines.asc"), GetParam().bytes);
  std::vector<std::string> lines{"stale"};
  std::int32_t count = -1;
  ASSERT_TRUE(ReadLines(path, lines, count));
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(count, static_cast<std::int32_t>(GetParam().lines.size()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terminators, ReadLinesTest, ::testing::Values(
    LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
    LinesCase{"LoneCr", "a\rb\r", {"a", "b"}},
    LinesCase{"LoneLf", "a\nb\n", {"a", "b"}},
    LinesCase{"LastLineOpen", "a\r\nb", {"a", "b"}},
    LinesCase{"EmptyLinesKept", "a\r\n\r\n\rb\r\n", {"a", "", "", "b"}},
    LinesCase{"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
    LinesCase{"OnlyATerminator", "\r\n", {""}},
    LinesCase{"Empty", "", {}},
    LinesCase{"EightBitKept", "\xb5m \xe4\r\n", {"\xb5m \xe4"}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(ReadLines, MissingFileIsFalseAndLeavesTheCallersLines) {
  TempFolder folder;
  std::vector<std::string> lines{"kept"};
  std::int32_t count = 7;
  EXPECT_FALSE(ReadLines(folder.File("absent.asc"), lines, count));
  EXPECT_EQ(lines, std::vector<std::string>{"kept"});
  EXPECT_EQ(count, 7);
}

// The editor's export, replaced by writing nothing or an empty file.
class SilentExportDesign : public host::Design {
 public:
  SilentExportDesign(std::shared_ptr<host::Design> inner, bool writeEmpty)
      : inner_(std::move(inner)), writeEmpty_(writeEmpty) {}
  std::string FullName() override { return inner_->FullName(); }
  std::string Name() override { return inner_->Name(); }
  std::int32_t ElectricalLayerCount() override { return inner_->ElectricalLayerCount(); }
  std::int16_t unit() override { return inner_->unit(); }
  void setUnit(std::int16_t code) override { inner_->setUnit(code); }
  std::shared_ptr<host::ViaCollection> Vias() override { return inner_->Vias(); }
  std::string LayerName(std::int16_t n) override { return inner_->LayerName(n); }
  void ExportASCII(const std::string& path, std::int16_t) override {
    if (writeEmpty_) WriteFile(path, "");
  }
  void ImportNetList(const std::string& path) override { inner_->ImportNetList(path); }

 private:
  std::shared_ptr<host::Design> inner_;
  bool writeEmpty_;
};

class SilentExportApp : public host::Application {
 public:
  SilentExportApp(std::shared_ptr<sim::SimApplication> sim, bool writeEmpty)
      : sim_(std::move(sim)), writeEmpty_(writeEmpty) {}
  std::string Name() override { return sim_->Name(); }
  std::string GetConfigParamString(const std::string& s, const std::string& k,
                                   const std::string& f) override {
    return sim_->GetConfigParamString(s, k, f);
  }
  void lockserver() override { sim_->lockserver(); }
  void unlockserver() override { sim_->unlockserver(); }
  std::shared_ptr<host::Design> ActiveDocument() override {
    return std::make_shared<SilentExportDesign>(sim_->ActiveDocument(), writeEmpty_);
  }

 private:
  std::shared_ptr<sim::SimApplication> sim_;
  bool writeEmpty_;
};

class ReadViaTypesTest : public ::testing::Test {
 protected:
  ReadViaTypesTest() : sim(std::make_shared<sim::SimApplication>()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.LayoutSession = sim;
  }
  std::string Scratch() const { return scratch.path() + "/"; }

  TempFolder boards;
  TempFolder scratch;
  std::shared_ptr<sim::SimApplication> sim;
  host::HostState host;
  testsupport::FakeServices fakes;
};

TEST_F(ReadViaTypesTest, ExportsIntoTheScratchFolderAndKeepsTheFile) {
  EXPECT_TRUE(ReadViaTypes(host, Scratch(), fakes.services));
  EXPECT_TRUE(fakes.messages.shown.empty());
  const std::string path = Scratch() + "$$$tmpvias.asc";
  ASSERT_TRUE(std::filesystem::exists(path));
  std::vector<std::string> lines;
  std::int32_t count = 0;
  ASSERT_TRUE(ReadLines(path, lines, count));
  EXPECT_GT(count, 10);
  EXPECT_EQ(sim->CallCounts().at("Document.ExportASCII"), 1);
}

TEST_F(ReadViaTypesTest, ExportRefusedIsReportedInItsOwnName) {
  sim->InjectFault({"Document.ExportASCII", 0, 1004, "Export refused", false});
  EXPECT_FALSE(ReadViaTypes(host, Scratch(), fakes.services));
  EXPECT_EQ(fakes.messages.shown,
            std::vector<std::string>{"Error 1004 Export refused in function 'ReadViaTypes'."});
}

TEST_F(ReadViaTypesTest, AnExportThatCannotWriteItsFileNamesIt) {
  const std::string gone = scratch.path() + "/gone/";
  EXPECT_FALSE(ReadViaTypes(host, gone, fakes.services));
  ASSERT_EQ(fakes.messages.shown.size(), 1u);
  EXPECT_EQ(fakes.messages.shown[0].rfind("Error 76 ", 0), 0u) << fakes.messages.shown[0];
  EXPECT_TRUE(fakes.messages.shown[0].ends_with(" (" + gone +
                                                "$$$tmpvias.asc) in function 'ReadViaTypes'."))
      << fakes.messages.shown[0];
}

TEST_F(ReadViaTypesTest, NoOpenDesignIsReportedInItsOwnName) {
  sim->CloseBoard();
  EXPECT_FALSE(ReadViaTypes(host, Scratch(), fakes.services));
  ASSERT_EQ(fakes.messages.shown.size(), 1u);
  EXPECT_EQ(fakes.messages.shown[0],
            "Error 91 Object variable or With block variable not set in function "
            "'ReadViaTypes'.");
}

TEST_F(ReadViaTypesTest, AMissingOrEmptyExportFileIsOneReadMessage) {
  for (const bool writeEmpty : {false, true}) {
    SCOPED_TRACE(writeEmpty ? "empty file" : "no file");
    std::filesystem::remove(Scratch() + "$$$tmpvias.asc");
    fakes.messages.shown.clear();
    host.LayoutSession = std::make_shared<SilentExportApp>(sim, writeEmpty);
    EXPECT_FALSE(ReadViaTypes(host, Scratch(), fakes.services));
    EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{"Could not read PADS ascii file '" +
                                                             Scratch() + "$$$tmpvias.asc'."});
  }
}

}  // namespace
}  // namespace quorvane::exporting
