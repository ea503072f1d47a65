// Paths beyond ASCII at the Windows boundary, and the scratch folder.

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/app_paths.h"
#include "platform/file_access.h"
#include "platform/win32/app_paths.h"
#include "platform/win32/text.h"
#include "tests/support/temp_board.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;
const std::string kLetters = "Pr\u00fcfung \u20ac";

TEST(WindowsPaths, Utf8BecomesTheWideTextTheSystemGets) {
  const std::string utf8 = "C:\\" + kLetters + "\\x.drl";
  const std::wstring wide = L"C:\\Pr\u00fcfung \u20ac\\x.drl";
  EXPECT_EQ(WideFromUtf8(utf8), wide);
  EXPECT_EQ(Utf8FromWide(wide), utf8);
  EXPECT_EQ(PathFromUtf8(utf8).native(), wide);
  EXPECT_EQ(Utf8FromPath(fs::path(wide)), utf8);
  // Text that is no UTF-8 still gets through, as the replacement character.
  EXPECT_EQ(WideFromUtf8("a\xff"
                         "b"),
            L"a\ufffd"
            L"b");
}

// What the console writer may hand on now, and what waits for its next bytes.
TEST(WindowsText, AWriteCutInsideACharacterKeepsItsStartBack) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\xC3", 1},          // the first byte of "\u00fc"
      {"a\xC3\xBC", 3},      // "a\u00fc" whole
      {"\xE2\x82", 0},       // two bytes of "\u20ac"
      {"x\xE2\x82\xAC", 4},  // "x\u20ac" whole
      {"\xF0\x9F\x98", 0},   // three bytes of a four-byte character
      {"\xF0\x9F\x98\x80", 4},
      {"\x80\x80", 2},  // no lead byte at all: nothing to wait for
  };
  for (const auto& [text, whole] : cases) EXPECT_EQ(WholeUtf8Length(text), whole) << text.size();
}

TEST(WindowsPaths, FilesOpenedByUtf8PathAreTheFilesOfThatName) {
  testsupport::TempFolder folder(kLetters);
  const std::string path = folder.path() + "\\" + kLetters + ".drl";

  std::FILE* file = OpenFile(path, "wbx");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite("M48\r\n", 1, 5, file), 5u);
  EXPECT_TRUE(SyncFile(file));
  std::fclose(file);
  // The system sees the name with its letters, not a garbled one beside it.
  EXPECT_NE(
      GetFileAttributesW((WideFromUtf8(folder.path()) + L"\\Pr\u00fcfung \u20ac.drl").c_str()),
      INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(std::distance(fs::directory_iterator(PathFromUtf8(folder.path())), {}), 1);

  errno = 0;
  EXPECT_EQ(OpenFile(path, "wbx"), nullptr) << "exclusive create over an existing file";
  EXPECT_EQ(errno, EEXIST);

  file = OpenFile(path, "rb");
  ASSERT_NE(file, nullptr);
  char bytes[8] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 5u);
  std::fclose(file);
  EXPECT_EQ(std::string(bytes), "M48\r\n");

  errno = 0;
  EXPECT_EQ(OpenFile(folder.path() + "\\missing\\x", "wb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST(ScratchFolder, IsTheProgramsFolderWhenItCanHoldFiles) {
  const std::string folder = ScratchFolder();
  wchar_t program[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
  const std::wstring programPath(program);
  EXPECT_EQ(folder, Utf8FromWide(programPath.substr(0, programPath.find_last_of(L'\\') + 1)));
}

TEST(ScratchFolder, FallsBackToLocalAppDataWhenTheProgramsFolderHoldsNoFiles) {
  testsupport::TempFolder appData(kLetters);
  testsupport::TempFolder program;
  // A "folder" that is a file: nothing can be created in it.
  const std::string notAFolder = testsupport::WriteFile(program.File("quorvane-cli.exe"), "MZ");

  EXPECT_EQ(ScratchFolderFrom(notAFolder, appData.path()), appData.path() + "\\Quorvane\\");
  EXPECT_TRUE(fs::is_directory(PathFromUtf8(appData.path() + "\\Quorvane")));
  EXPECT_EQ(ScratchFolderFrom(program.path(), appData.path()), program.path() + "\\");
  // The probe leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(PathFromUtf8(program.path())), {}), 1);
}

}  // namespace
}  // namespace quorvane::platform
