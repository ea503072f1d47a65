#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/cli/commands.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"
#include "tests/viadefs/viadefs_fakes.h"
#include "viadefs/via_file.h"

namespace quorvane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using viadefs::testing::ReadAll;

class ViadefsCommand : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    CliContext context{host, locale, store, folder.path() + "/", out, err};
    return RunViadefsCommand(args, context);
  }
  std::string FileText() const { return ReadAll(folder.File(viadefs::kViaFileName)); }
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  testsupport::TempFolder folder;
  platform::SeparatorNumbers locale = viadefs::testing::EnglishLocale();
  quorvane::testing::MemoryStore store;
  std::shared_ptr<sim::SimApplication> editor = viadefs::testing::EditorWithLayers(4);
  host::HostState host = viadefs::testing::HostFor(editor);
  std::ostringstream out, err;
};

TEST_F(ViadefsCommand, UsageErrorsTouchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--start"}, {"--prefix", "pv", "--drill"}, {"stray"}, {"--exclude"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    out.str("");
    err.str("");
    EXPECT_EQ(Run(args), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("usage: quorvane-cli viadefs [--prefix P]"));
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_TRUE(store.values.empty());
  EXPECT_EQ(FileText(), "");
  EXPECT_EQ(editor->CallCounts().at("Document.ElectricalLayerCount"), 0);
}

TEST_F(ViadefsCommand, WithoutOptionsSavesWhatTheDialogShowsWhenItOpens) {
  EXPECT_EQ(Run({}), kExitOk);

  EXPECT_EQ(err.str(), "");
  EXPECT_THAT(OutLines(), ElementsAre("vp1-2", "vp1-3", "vp1-4", "vp2-3", "vp2-4", "vp3-4"));
  EXPECT_NE(FileText().find("vp1-2 0 3 1 2\r\n-2 0 R\r\n"), std::string::npos);
  EXPECT_TRUE(store.values.empty());
  EXPECT_EQ(editor->ViaDefinitions().size(), 6u);
}

TEST_F(ViadefsCommand, OptionsAreStoredAsTheirBoxesStoreThemAndSaved) {
  EXPECT_EQ(Run({"--prefix", "pv", "--start", "0.5", "--inner", "0.45", "--end", "0.55", "--drill",
                 "0.25", "--exclude-top-to-bottom"}),
            kExitOk);

  EXPECT_EQ(err.str(), "");
  EXPECT_THAT(OutLines(), ElementsAre("pv1-2", "pv1-3", "pv2-3", "pv2-4", "pv3-4"));
  EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"prefix", "pv"},
                                                              {"Startsize", "0.5"},
                                                              {"Innersize", "0.45"},
                                                              {"Endsize", "0.55"},
                                                              {"Drillsize", "0.25"},
                                                              {"excludetoptobottom", "True"}}));
  EXPECT_NE(FileText().find("pv2-4 0.25 3 2 4\r\n-2 0.5 R\r\n-1 0.45 R\r\n0 0.55 R\r\n"),
            std::string::npos);
  const auto defs = editor->ViaDefinitions();
  ASSERT_EQ(defs.size(), 5u);
  EXPECT_EQ(defs[1].name, "pv1-3");
}

TEST_F(ViadefsCommand, OmittedOptionsTakeTheStoredValues) {
  store.values = {{"Startsize", "0.6"}, {"Drillsize", "0.3"}, {"prefix", "bb"}};

  EXPECT_EQ(Run({"--inner", "0.5"}), kExitOk);

  EXPECT_EQ(OutLines().front(), "bb1-2");
  EXPECT_NE(FileText().find("bb1-2 0.3 3 1 2\r\n-2 0.6 R\r\n-1 0.5 R\r\n0 0 R\r\n"),
            std::string::npos);
}

TEST_F(ViadefsCommand, ASizeThatIsNoNumberStoresNothingAndStopsTheSave) {
  store.values = {{"Endsize", "0.4"}};

  EXPECT_EQ(Run({"--end", "wide"}), kExitFailed);

  EXPECT_EQ(err.str(),
            "Could not recognize a numeric value for end size pad. Please check and retry.\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(store.values["Endsize"], "0.4");
  EXPECT_EQ(FileText(), "");
}

TEST_F(ViadefsCommand, WhenSavingIsNotPossibleTheNoteSaysWhy) {
  struct Case {
    const char* label;
    host::HostState host;
    const char* note;
  };
  const Case cases[] = {
      {"no editor", viadefs::testing::HostWithoutEditor(),
       "Could not connect to Layout. Please check and retry."},
      {"two layers", viadefs::testing::HostFor(viadefs::testing::EditorWithLayers(2)),
       "Current layer count < 3. Partial vias not possible. Please check and retry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host = c.host;
    out.str("");
    err.str("");
    EXPECT_EQ(Run({"--prefix", "pv"}), kExitFailed);
    EXPECT_EQ(err.str(), std::string(c.note) + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(FileText(), "");
  }
}

TEST_F(ViadefsCommand, ARefusedImportEndsWithItsMessage) {
  editor->InjectFault({"Document.ImportNetList", 0, 1234, "Import refused", false});

  EXPECT_EQ(Run({}), kExitFailed);

  EXPECT_EQ(err.str(), "Error 1234 Import refused in function 'WriteViasToLayout'.\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(FileText(), "");
}

TEST_F(ViadefsCommand, ACommaLocaleTakesPointAndCommaAndStoresTheLocaleText) {
  platform::SeparatorNumbers german = viadefs::testing::GermanLocale();
  CliContext context{host, german, store, folder.path() + "/", out, err};

  EXPECT_EQ(RunViadefsCommand({"--start", "0.45", "--inner", "0,45"}, context), kExitOk);

  EXPECT_EQ(store.values["Startsize"], "0,45");
  EXPECT_EQ(store.values["Innersize"], "0,45");
  EXPECT_NE(FileText().find("-2 0.45 R\r\n-1 0.45 R\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::cli
