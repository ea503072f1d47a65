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

// The programs declare long-path awareness; nothing they build stops at 260
// characters, so an export folder of 300 gets its files like any other, and
// an older file there is found and named as in any other folder.
TEST_F(CliExeWithEditor, DrillWritesIntoAnExportFolderOf300Characters) {
  testsupport::TempFolder target(kLetters);
  // 300 characters of the system's (UTF-16), in folders of at most 60.
  std::string folder = target.path();
  const auto length = [&folder] { return platform::WideFromUtf8(folder).size(); };
  while (length() + 61 < 300) folder += "\\" + std::string(60, 'd');
  folder += "\\" + std::string(300 - length() - 1, 'd');
  ASSERT_EQ(length(), 300u);
  fs::create_directories(platform::PathFromUtf8(folder));
  const std::string older = "M48\r\nM30\r\n";
  std::ofstream(platform::PathFromUtf8(folder + "\\PVias1-9.drl"), std::ios::binary) << older;

  const Finished f = RunProgram(
      Program(), {"drill", "--folder", folder + "\\", "--prefix", "PVias", "--offset-x", "0"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(Lines(f.err).front(), "Older drill files not written by this run: PVias1-9.drl");
  std::map<std::string, std::string> expected = testsupport::SmallBoardDrillFiles();
  expected["PVias1-9.drl"] = older;
  EXPECT_EQ(testsupport::DrillFiles(folder), expected);

  // The C++ library's remove_all cannot walk past 260 characters here (see
  // platform::FileNamesIn): the folders go one by one, deepest first.
  for (const std::string& name : platform::FileNamesIn(folder).value_or(std::vector<std::string>{}))
    fs::remove(platform::PathFromUtf8(folder + "\\" + name));
  for (std::string part = folder; part.size() > target.path().size();
       part = part.substr(0, part.find_last_of('\\'))) {
    fs::remove(platform::PathFromUtf8(part));
  }
}

// The editor reads the via file in the system's code page: a letter that
// code page holds is written as its one byte there, and the definitions
// arrive under the names shown; a letter it lacks, or would only
// approximate, is refused before anything is written.
TEST_F(CliExeWithEditor, ViadefsWritesTheSystemCodePageAndRefusesLettersOutsideIt) {
  if (GetACP() != 1252) GTEST_SKIP() << "the cases are for code page 1252, this is " << GetACP();
  const std::string file = installed.path() + "\\$$$viadef.asc";

  ASSERT_EQ(RunProgram(Program(), {"viadefs", "--prefix", "Pruf"}).exitCode, 0);
  const std::string ascii = ReadBytes(platform::PathFromUtf8(file));
  const Finished f = RunProgram(Program(), {"viadefs", "--prefix", "Pr\u00fcf"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  std::string expected = ascii;
  for (std::size_t at = 0; (at = expected.find("Pruf", at)) != std::string::npos; at += 4)
    expected.replace(at, 4,
                     "Pr\xfc"
                     "f");
  EXPECT_EQ(ReadBytes(platform::PathFromUtf8(file)), expected);
  std::vector<std::string> imported;
  for (const auto& def : sim.control().ViaDefinitions()) {
    if (def.name.rfind("Pr\u00fcf", 0) == 0) imported.push_back(def.name);
  }
  EXPECT_EQ(imported.size(), 6u);
  EXPECT_NE(std::find(imported.begin(), imported.end(), "Pr\u00fcf1-2"), imported.end());

  for (const std::string letter : {"\u03a9", "\u0101"}) {  // not in 1252; "a" only by best fit
    SCOPED_TRACE(letter);
    std::filesystem::remove(platform::PathFromUtf8(file));
    const std::string prefix = "Pr\u00fcf" + letter;
    const Finished refused = RunProgram(Program(), {"viadefs", "--prefix", prefix});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Lines(refused.err),
              std::vector<std::string>{"The prefix '" + prefix +
                                       "' cannot be used: via names may not contain '" + letter +
                                       "', which Layout cannot read in this system's code page "
                                       "(1252)."});
    EXPECT_FALSE(fs::exists(platform::PathFromUtf8(file))) << "nothing written";
    for (const auto& def : sim.control().ViaDefinitions())
      EXPECT_NE(def.name.rfind(prefix, 0), 0u) << def.name;
  }
}

}  // namespace
}  // namespace quorvane::testsupport
