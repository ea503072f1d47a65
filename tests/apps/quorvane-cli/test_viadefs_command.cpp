#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/quorvane-cli/commands.h"
#include "platform/editor_text.h"
#include "settings/keys.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"
#include "tests/viadefs/viadefs_fakes.h"
#include "viadefs/via_file.h"

namespace quorvane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::ReadAll;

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
  platform::SeparatorNumbers locale = testsupport::EnglishLocale();
  quorvane::testsupport::MemoryStore store;
  std::shared_ptr<sim::SimApplication> editor = testsupport::EditorWithLayers(4);
  host::HostState host = testsupport::HostFor(editor);
  std::ostringstream out, err;
};

TEST_F(ViadefsCommand, UsageErrorsTouchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--start"},   {"--prefix", "pv", "--drill"},
      {"stray"},   {"--exclude"}, {"--exclude-top-to-bottom", "--include-top-to-bottom"}};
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
  EXPECT_EQ(store.values,
            (std::map<std::string, std::string>{{settings::keys::kPrefix, "pv"},
                                                {settings::keys::kStartsize, "0.5"},
                                                {settings::keys::kInnersize, "0.45"},
                                                {settings::keys::kEndsize, "0.55"},
                                                {settings::keys::kDrillsize, "0.25"},
                                                {settings::keys::kExcludetoptobottom, "True"}}));
  EXPECT_NE(FileText().find("pv2-4 0.25 3 2 4\r\n-2 0.5 R\r\n-1 0.45 R\r\n0 0.55 R\r\n"),
            std::string::npos);
  const auto defs = editor->ViaDefinitions();
  ASSERT_EQ(defs.size(), 5u);
  EXPECT_EQ(defs[1].name, "pv1-3");
}

TEST_F(ViadefsCommand, IncludeTopToBottomOverridesTheStoredChoice) {
  store.values = {{settings::keys::kExcludetoptobottom, "True"}};
  EXPECT_EQ(Run({"--include-top-to-bottom"}), kExitOk);
  EXPECT_THAT(OutLines(), ElementsAre("vp1-2", "vp1-3", "vp1-4", "vp2-3", "vp2-4", "vp3-4"));
  EXPECT_EQ(editor->ViaDefinitions().size(), 6u);
  // As a click on the box would.
  EXPECT_EQ(store.values[settings::keys::kExcludetoptobottom], "False");
}

TEST_F(ViadefsCommand, HelpPrintsTheUsageAndTouchesNothing) {
  EXPECT_EQ(Run({"--prefix", "x", "--help"}), kExitOk);
  EXPECT_THAT(out.str(), HasSubstr("usage: quorvane-cli viadefs [--prefix P]"));
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(store.values.empty());
  EXPECT_EQ(FileText(), "");
  // "-h" as the value of --prefix is a prefix, not a request for help.
  out.str("");
  EXPECT_EQ(Run({"--prefix", "-h"}), kExitOk);
  EXPECT_EQ(OutLines().front(), "-h1-2");
}

TEST_F(ViadefsCommand, OmittedOptionsTakeTheStoredValues) {
  store.values = {{settings::keys::kStartsize, "0.6"},
                  {settings::keys::kDrillsize, "0.3"},
                  {settings::keys::kPrefix, "bb"}};

  EXPECT_EQ(Run({"--inner", "0.5"}), kExitOk);

  EXPECT_EQ(OutLines().front(), "bb1-2");
  EXPECT_NE(FileText().find("bb1-2 0.3 3 1 2\r\n-2 0.6 R\r\n-1 0.5 R\r\n0 0 R\r\n"),
            std::string::npos);
}

// The exit code follows the save, not what was printed: a notice about a
// stored value is said and the save still counts, a refused import fails.
TEST_F(ViadefsCommand, ANoticeIsSaidButTheSaveDecidesTheExitCode) {
  store.values = {{settings::keys::kExcludetoptobottom, "perhaps"}};

  EXPECT_EQ(Run({}), kExitOk);

  EXPECT_THAT(err.str(), HasSubstr("'excludetoptobottom'"));
  EXPECT_THAT(err.str(), HasSubstr("is not True or False"));
  EXPECT_FALSE(OutLines().empty());
  EXPECT_FALSE(FileText().empty());
}

// Stored by the dialog under a comma locale, read in the point locale: once
// imported as "vq1-2 0 3 1 2", a via without a drill.
TEST_F(ViadefsCommand, SizesStoredUnderACommaLocaleKeepTheirValues) {
  store.values = {{"Startsize", "0,6"}, {"Drillsize", "0,25"}, {"prefix", "vq"}};

  EXPECT_EQ(Run({}), kExitOk);

  EXPECT_EQ(err.str(), "");
  EXPECT_NE(FileText().find("vq1-2 0.25 3 1 2\r\n-2 0.6 R\r\n"), std::string::npos) << FileText();
}

TEST_F(ViadefsCommand, ASizeThatIsNoNumberStoresNothingAndStopsTheSave) {
  store.values = {{settings::keys::kEndsize, "0.4"}};

  EXPECT_EQ(Run({"--end", "wide"}), kExitFailed);

  EXPECT_EQ(err.str(),
            "Could not recognize a numeric value for end size pad. Please check and retry.\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(store.values[settings::keys::kEndsize], "0.4");
  EXPECT_EQ(FileText(), "");
}

// "0,450" was once stored and written as a pad of 450; "1E-300" and "1E+20"
// went into the via file as they are, and so did negative sizes.
TEST_F(ViadefsCommand, GroupedEndlessAndImpossibleSizesAreRefused) {
  struct Case {
    const char* option;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"--start", "0,450",
       "Could not recognize a numeric value for top size pad. Please check and retry."},
      {"--end", "1,000.5",
       "Could not recognize a numeric value for end size pad. Please check and retry."},
      {"--drill", "inf",
       "Could not recognize a numeric value for drill size Please check and retry."},
      {"--inner", "1e999",
       "Could not recognize a numeric value for inner size pad. Please check and retry."},
      {"--drill", "1E-300",
       "Could not recognize a numeric value for drill size Please check and retry."},
      {"--start", "1E+20",
       "Could not recognize a numeric value for top size pad. Please check and retry."},
      {"--end", "0.00009",
       "Could not recognize a numeric value for end size pad. Please check and retry."},
      {"--inner", "1000.001",
       "Could not recognize a numeric value for inner size pad. Please check and retry."},
      {"--inner", "-0.1",
       "Could not recognize a numeric value for inner size pad. Please check and retry."},
      {"--drill", "-0.25",
       "Could not recognize a numeric value for drill size Please check and retry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    out.str("");
    err.str("");
    EXPECT_EQ(Run({c.option, c.text}), kExitFailed);
    EXPECT_EQ(err.str(), std::string(c.message) + "\n");
    EXPECT_TRUE(store.values.empty());
    EXPECT_EQ(FileText(), "");
  }
}

TEST_F(ViadefsCommand, SizesAtTheBoundsArePlainDecimals) {
  EXPECT_EQ(Run({"--drill", "1E-4", "--start", "1000", "--inner", "-0", "--end", "0.5"}), kExitOk)
      << err.str();
  EXPECT_NE(FileText().find("vp1-2 0.0001 3 1 2\r\n-2 1000 R\r\n-1 0 R\r\n0 0.5 R\r\n"),
            std::string::npos)
      << FileText();
}

TEST_F(ViadefsCommand, WhenSavingIsNotPossibleTheNoteSaysWhy) {
  struct Case {
    const char* label;
    host::HostState host;
    const char* note;
  };
  const Case cases[] = {
      {"no editor", testsupport::HostWithoutEditor(),
       "No Layout session detected. Start the editor (or layout-sim) and run again."},
      {"two layers", testsupport::HostFor(testsupport::EditorWithLayers(2)),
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

struct PrefixCase {
  const char* prefix;
  const char* rule;  // "" when the prefix is usable
};

class ViadefsPrefix : public ViadefsCommand, public ::testing::WithParamInterface<PrefixCase> {};

// The editor reads "*END*1-2 ..." as the file's end and "v p1-2 ..." as the
// via "v" with the drill "p1-2": nothing or the wrong thing would be imported.
TEST_P(ViadefsPrefix, IsRefusedBeforeTheFileWhenTheEditorCouldNotReadItsNames) {
  const PrefixCase& c = GetParam();
  const int exit = Run({"--prefix", c.prefix});
  if (*c.rule == '\0') {
    EXPECT_EQ(exit, kExitOk) << err.str();
    EXPECT_EQ(OutLines().front(), std::string(c.prefix) + "1-2");
    // In the editor's code page: UTF-8 on Linux, the ANSI code page on
    // Windows (whose bytes the Windows suites check on their own).
    EXPECT_NE(FileText().find("\r\n" + platform::ToEditorCodePage(c.prefix) +
                              "1-2 0 3 1 2\r\n-2 0 R\r\n"),
              std::string::npos);
    EXPECT_EQ(editor->ViaDefinitions().size(), 6u);
    return;
  }
  EXPECT_EQ(exit, kExitFailed);
  EXPECT_EQ(err.str(), "The prefix '" + std::string(c.prefix) +
                           "' cannot be used: via names may not " + c.rule + ".\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(FileText(), "");
  EXPECT_EQ(editor->CallCounts().at("Document.ImportNetList"), 0);
  EXPECT_TRUE(editor->ViaDefinitions().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ViadefsPrefix, ::testing::Values(
    PrefixCase{"*END*", "start with '*'"},
    PrefixCase{"*VIA*x", "start with '*'"},
    PrefixCase{"*REMARK*", "start with '*'"},
    PrefixCase{"vp ", "contain blanks"},
    PrefixCase{"v p", "contain blanks"},
    PrefixCase{" vp", "contain blanks"},
    PrefixCase{"v\tp", "contain control characters"},
    PrefixCase{"v\x1bp", "contain control characters"},
    PrefixCase{"v\x7fp", "contain control characters"},
    PrefixCase{"v*p", ""},
    PrefixCase{"END", ""},
    PrefixCase{"via_-.#", ""},
    PrefixCase{"v\xc3\xa9", ""}
));
// clang-format on

// A prefix the save refuses stays out of the store: stored first, it came
// back with every later run that gave none and was refused again.
TEST_F(ViadefsCommand, ARefusedPrefixIsNotStoredAndTheNextRunTakesTheStoredOne) {
  for (const char* refused : {"*END*", "v p"}) {
    SCOPED_TRACE(refused);
    store.values = {{settings::keys::kPrefix, "kept"}};
    err.str("");
    EXPECT_EQ(Run({"--prefix", refused}), kExitFailed);
    EXPECT_THAT(err.str(), HasSubstr("' cannot be used: via names may not"));
    EXPECT_EQ(store.values,
              (std::map<std::string, std::string>{{settings::keys::kPrefix, "kept"}}));

    out.str("");
    EXPECT_EQ(Run({}), kExitOk) << err.str();
    EXPECT_EQ(OutLines().front(), "kept1-2");
  }
  EXPECT_EQ(editor->ViaDefinitions().front().name, "kept1-2");
  // One the save takes is stored for the next run.
  out.str("");
  EXPECT_EQ(Run({"--prefix", "pv"}), kExitOk);
  EXPECT_EQ(store.values.at(settings::keys::kPrefix), "pv");
  out.str("");
  EXPECT_EQ(Run({}), kExitOk);
  EXPECT_EQ(OutLines().front(), "pv1-2");
}

TEST_F(ViadefsCommand, ARefusedImportEndsWithItsMessage) {
  editor->InjectFault({"Document.ImportNetList", 0, 1234, "Import refused", false});

  EXPECT_EQ(Run({}), kExitFailed);

  EXPECT_EQ(err.str(), "Error 1234 Import refused in function 'WriteViasToLayout'.\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(FileText(), "");
}

TEST_F(ViadefsCommand, ACommaLocaleTakesPointAndCommaAndStoresTheLocaleText) {
  platform::SeparatorNumbers german = testsupport::GermanLocale();
  CliContext context{host, german, store, folder.path() + "/", out, err};

  EXPECT_EQ(RunViadefsCommand({"--start", "0.45", "--inner", "0,45"}, context), kExitOk);

  EXPECT_EQ(store.values[settings::keys::kStartsize], "0,45");
  EXPECT_EQ(store.values[settings::keys::kInnersize], "0,45");
  EXPECT_NE(FileText().find("-2 0.45 R\r\n-1 0.45 R\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::cli
