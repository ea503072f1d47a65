// quorvane-cli.exe against layout-sim.exe with names and folders at the
// edges Windows sets: file names and paths past its limits, and the
// documented command line through the console's own cmd /c.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_access.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"
#include "tests/export/run_test_support.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win32/child_process.h"
#include "tests/support/win32/long_path_setting.h"
#include "tests/support/win32/user_settings.h"

namespace quorvane::testsupport {
namespace {

namespace fs = std::filesystem;

// The drill files of the small board under another prefix.
std::map<std::string, std::string> SmallBoardFilesAs(const std::string& prefix) {
  std::map<std::string, std::string> files;
  for (const auto& [name, bytes] : SmallBoardDrillFiles()) files[prefix + name.substr(5)] = bytes;
  return files;
}

// The C++ library cannot walk past 260 characters here (see
// platform::FileNamesIn): the files go one by one.
void RemoveFilesIn(const std::string& folder) {
  for (const std::string& name : platform::FileNamesIn(folder).value_or(std::vector<std::string>{}))
    fs::remove(platform::PathFromUtf8(folder + "\\" + name));
}

class CliExeNames : public ::testing::Test {
 protected:
  CliExeNames() {
    UseRunLockIn(home.path());
    sim.Start({.board = WriteSmallBoard(designs)});
  }
  ~CliExeNames() override { sim.Stop(); }

  // A drill run into target whose names are as long as a prefix of 246
  // characters makes them: the drill files' 253 fit in a folder, the job
  // file's and the maps' do not.
  static std::vector<std::string> LongPrefixDrill(const TempFolder& target) {
    return {"drill", "--folder", target.path() + "\\", "--yes", "--prefix", prefix};
  }
  inline static const std::string prefix = std::string(246, 'P');

  static std::string BinFolder() { return ThisProgramFolder() + "\\..\\bin"; }
  static std::string Program() { return BinFolder() + "\\quorvane-cli.exe"; }

  TempFolder home;
  TempFolder designs;
  platform::RegistryStore store;
  SavedSettings savedPrefix{"FNprefix"};
  ComSimProcess sim;
};

// Drill names of 253 characters fit, the job file's 258 do not: the set
// was once replaced file by file until the job file's rename failed, with
// "Left from before" naming a job file that had never been there.
TEST_F(CliExeNames, AJobFileNamePastTheLimitReplacesNoDrillFile) {
  TempFolder target;
  const std::vector<std::string> common = LongPrefixDrill(target);
  ASSERT_EQ(RunProgram(Program(), common).exitCode, 0);
  const std::map<std::string, std::string> earlier = DrillFiles(target.path());
  ASSERT_EQ(earlier, SmallBoardFilesAs(prefix));

  std::vector<std::string> withAttributes = common;
  withAttributes.push_back("--attributes");
  const Finished f = RunProgram(Program(), withAttributes);

  EXPECT_EQ(f.exitCode, 1);
  // Said before the editor is locked, not found while the set is made.
  EXPECT_EQ(
      OutputLines(f.err),
      (std::vector<std::string>{"The file name '" + prefix +
                                "drill.gbrjob' cannot be used (File name too long: at most 255 "
                                "characters in this folder)."}));
  EXPECT_EQ(DrillFiles(target.path()), earlier);
  EXPECT_EQ(platform::FileNamesIn(target.path())->size(), earlier.size()) << "no job file";
  EXPECT_EQ(sim.control().LockDepth(), 0);
  RemoveFilesIn(target.path());
}

// The maps' names are four characters longer than the drill files': past
// the limit in a maps folder yet to be made, they are refused before any
// drill file is replaced, instead of failing after the set was written.
TEST_F(CliExeNames, MapNamesPastTheLimitAreRefusedBeforeTheDrillFilesAreReplaced) {
  TempFolder target;
  const std::vector<std::string> common = LongPrefixDrill(target);
  ASSERT_EQ(RunProgram(Program(), common).exitCode, 0);
  const std::map<std::string, std::string> earlier = DrillFiles(target.path());

  std::vector<std::string> withMaps = common;
  for (const char* more : {"--offset-x", "1", "--maps"}) withMaps.push_back(more);
  withMaps.push_back(target.path() + "\\maps\\");
  const Finished f = RunProgram(Program(), withMaps);

  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(
      OutputLines(f.err),
      (std::vector<std::string>{"quorvane-cli drill: --maps: Error 75 File name too long: at most "
                                "255 characters in this folder ('" +
                                    target.path() + "\\maps\\" + prefix + "1-2-map.svg')",
                                "quorvane-cli drill: no report: the run wrote no drill files"}));
  EXPECT_EQ(DrillFiles(target.path()), earlier) << "the offset would have moved every hole";
  EXPECT_FALSE(fs::exists(platform::PathFromUtf8(target.path() + "\\maps")));
  RemoveFilesIn(target.path());
}

// Without long paths a name that ends past 259 characters could not be made
// or renamed; it is refused before the editor is locked, with nothing
// replaced.
// With them on, the same folder gets its files.
TEST_F(CliExeNames, APathPastMaxPathIsRefusedUnlessLongPathsAreOn) {
  TempFolder target;
  const std::size_t length = platform::WideFromUtf8(target.path()).size();
  const std::string folder = target.path() + "\\" + std::string(250 - length, 'd');
  fs::create_directory(platform::PathFromUtf8(folder));
  const std::vector<std::string> args = {"drill", "--folder", folder + "\\", "--prefix", "PVias"};
  {
    const LongPathSetting off(0);
    const Finished f = RunProgram(Program(), args);
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_EQ(OutputLines(f.err),
              (std::vector<std::string>{
                  "The file name 'PVias1-2.drl' cannot be used (Path too long: at "
                  "most 259 characters while Windows long paths are not enabled)."}));
    EXPECT_TRUE(platform::FileNamesIn(folder)->empty());
  }
  const LongPathSetting on(1);
  const Finished f = RunProgram(Program(), args);
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(DrillFiles(folder), SmallBoardDrillFiles());
  RemoveFilesIn(folder);
}

// The line docs/windows.md shows, typed into a console: cmd hands it on as
// it stands, and the folder's closing \" must not swallow the prefix.
TEST_F(CliExeNames, TheDocumentedCommandLineWritesIntoItsFolder) {
  const std::string jobs = "C:\\Jobs";
  const std::string cam = jobs + "\\Pr\u00fcfung \u20ac\\CAM";
  const bool madeJobs = !fs::exists(platform::PathFromUtf8(jobs));
  fs::create_directories(platform::PathFromUtf8(cam));
  ASSERT_TRUE(platform::FileNamesIn(cam)->empty()) << cam << " is not ours to fill";

  const Finished f = RunCommandLine(
      "cmd.exe /c quorvane-cli.exe drill --folder \"C:\\Jobs\\Pr\u00fcfung \u20ac\\CAM\\\" "
      "--prefix Job-",
      60000, BinFolder());

  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(
      OutputLines(f.err),
      std::vector<std::string>{"Completed. See the *.drl files in the design file's location."});
  EXPECT_EQ(DrillFiles(cam), SmallBoardFilesAs("Job-"));
  EXPECT_EQ(store.Read("FNprefix"), std::optional<std::string>("Job-"));
  RemoveFilesIn(cam);
  if (madeJobs) fs::remove_all(platform::PathFromUtf8(jobs));
}

}  // namespace
}  // namespace quorvane::testsupport
