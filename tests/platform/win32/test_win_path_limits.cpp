// The lengths Windows takes for a file: a name no longer than the folder's
// volume allows, and a whole path under MAX_PATH unless long paths are in
// effect (under Wine: the machine's setting, which these cases switch).

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/file_names.h"
#include "platform/win32/text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win32/long_path_setting.h"

namespace quorvane::platform {
namespace {

using testsupport::LongPathSetting;

// A path of exactly length UTF-16 characters in folder, its name ending
// in ".drl".
std::string PathOf(const std::string& folder, std::size_t length) {
  const std::size_t folderLength = WideFromUtf8(folder).size() + 1;
  return folder + "\\" + std::string(length - folderLength - 4, 'P') + ".drl";
}

TEST(PathLimits, ANameLongerThanTheVolumeTakesIsRefusedWhateverTheSetting) {
  testsupport::TempFolder folder;
  const LongPathSetting on(1);
  const std::string longest = folder.path() + "\\" + std::string(251, 'P') + ".drl";
  EXPECT_EQ(SystemPathLengthRule(longest), std::nullopt);
  EXPECT_EQ(
      SystemPathLengthRule(folder.path() + "\\" + std::string(252, 'P') + ".drl"),
      std::optional<std::string>("File name too long: at most 255 characters in this folder"));
  // Characters of the system, not bytes: 255 "ü" are 510 bytes of UTF-8.
  std::string wide;
  for (int i = 0; i < 251; ++i) wide += "\u00fc";
  EXPECT_EQ(SystemPathLengthRule(folder.path() + "\\" + wide + ".drl"), std::nullopt);
}

TEST(PathLimits, AWholePathPastMaxPathNeedsLongPaths) {
  testsupport::TempFolder folder;
  const std::string longest = PathOf(folder.path(), MAX_PATH - 1);
  const std::string past = PathOf(folder.path(), MAX_PATH);
  {
    const LongPathSetting off(0);
    EXPECT_EQ(SystemPathLengthRule(longest), std::nullopt);
    EXPECT_EQ(
        SystemPathLengthRule(past),
        std::optional<std::string>(
            "Path too long: at most 259 characters while Windows long paths are not enabled"));
    // The verbatim form never had the limit.
    EXPECT_EQ(SystemPathLengthRule("\\\\?\\" + past), std::nullopt);
  }
  const LongPathSetting on(1);
  EXPECT_EQ(SystemPathLengthRule(past), std::nullopt);
}

}  // namespace
}  // namespace quorvane::platform
