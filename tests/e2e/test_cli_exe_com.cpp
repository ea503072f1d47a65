// quorvane-cli.exe against layout-sim.exe, as a script on Windows runs it:
// the program copied into a folder whose name goes beyond ASCII (its scratch
// files go there), exporting into another such folder with such a prefix.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/file_access.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"
#include "tests/export/run_test_support.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"
#include "tests/support/win32/child_process.h"

namespace quorvane::testsupport {
namespace {

namespace fs = std::filesystem;
const std::string kLetters = "Pr\u00fcfung \u20ac";

class CliExeWithEditor : public ::testing::Test {
 protected:
  CliExeWithEditor() {
    SetEnvironmentVariableW(L"QUORVANE_RUN_LOCK",
                            platform::WideFromUtf8(home.path() + "\\run.lock").c_str());
    fs::copy_file(platform::PathFromUtf8(ThisProgramFolder() + "\\..\\bin\\quorvane-cli.exe"),
                  platform::PathFromUtf8(Program()));
    savedPrefix = store.Read("FNprefix");
    sim.Start({.board = testsupport::WriteSmallBoard(designs)});
  }
  ~CliExeWithEditor() override {
    sim.Stop();
    if (savedPrefix) {
      store.Write("FNprefix", *savedPrefix);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER,
                         platform::WideFromUtf8(platform::kRegistrySettingsKey).c_str(),
                         L"FNprefix");
    }
  }

  std::string Program() const { return installed.path() + "\\quorvane-cli.exe"; }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  testsupport::TempFolder home;
  testsupport::TempFolder installed{kLetters};
  testsupport::TempFolder designs{kLetters};
  platform::RegistryStore store;
  std::optional<std::string> savedPrefix;
  testsupport::ComSimProcess sim;
};

TEST_F(CliExeWithEditor, DrillWritesTheFilesLinuxWritesAndLeavesTheEditorAsFound) {
  testsupport::TempFolder target(kLetters);
  const Finished f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\", "--prefix",
                                            kLetters + "-", "--offset-x", "0"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(Lines(f.out),
            (std::vector<std::string>{"Connected to small.asc", "4 electrical layers", "",
                                      "Total 4 vias.", "Processing 0 of 2.", "Processing 1 of 2.",
                                      "Processing 2 of 2.", "Completed."}));
  EXPECT_EQ(Lines(f.err), std::vector<std::string>{
                              "Completed. See the *.drl files in the design file's location."});
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : testsupport::SmallBoardDrillFiles()) {
    expected[kLetters + "-" + name.substr(std::string("PVias").size())] = bytes;
  }
  EXPECT_EQ(testsupport::DrillFiles(target.path()), expected);
  // The editor's export for the read-back went beside the program.
  EXPECT_TRUE(fs::exists(platform::PathFromUtf8(installed.path() + "\\$$$tmpvias.asc")));
  EXPECT_EQ(store.Read("FNprefix"), std::optional<std::string>(kLetters + "-"));
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), 2) << "the design is back in mils";
}

TEST_F(CliExeWithEditor, ViadefsImportsTheDefinitionsItLists) {
  const Finished f = RunProgram(Program(), {"viadefs"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.err, "");
  const std::vector<std::string> listed = Lines(f.out);
  std::vector<std::string> imported;
  for (const auto& def : sim.control().ViaDefinitions()) imported.push_back(def.name);
  ASSERT_EQ(listed.size(), 6u) << f.out;  // every span of four layers
  for (const std::string& name : listed) {
    EXPECT_NE(std::find(imported.begin(), imported.end(), name), imported.end()) << name;
  }
  EXPECT_TRUE(fs::exists(platform::PathFromUtf8(installed.path() + "\\$$$viadef.asc")));
}

}  // namespace
}  // namespace quorvane::testsupport
