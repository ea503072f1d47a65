// The one-run-at-a-time lock on Windows.

#include "platform/win32/run_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/failure.h"
#include "platform/file_access.h"
#include "tests/support/temp_board.h"

namespace quorvane::platform {
namespace {

TEST(WinRunLock, OneHolderAtATimeAndNothingLeftBehind) {
  testsupport::TempFolder folder("Pr\u00fcfung \u20ac");
  const std::string path = folder.path() + "\\sub\\run.lock";  // folder made on demand
  WinRunLock first(path);
  WinRunLock second(path);

  ASSERT_TRUE(first.TryLock());
  EXPECT_TRUE(first.TryLock()) << "the holder asking again keeps it";
  EXPECT_FALSE(second.TryLock());
  first.Unlock();
  EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(path)));
  EXPECT_TRUE(second.TryLock());
  EXPECT_FALSE(first.TryLock());
  {
    WinRunLock scoped(folder.path() + "\\other.lock");
    EXPECT_TRUE(scoped.TryLock());
  }
  WinRunLock again(folder.path() + "\\other.lock");
  EXPECT_TRUE(again.TryLock()) << "a lock ends with its object";
}

TEST(WinRunLock, AFileThatCannotBeMadeIsAFailure) {
  testsupport::TempFolder folder;
  const std::string file = testsupport::WriteFile(folder.File("plain"), "x");
  WinRunLock lock(file + "\\run.lock");
  try {
    lock.TryLock();
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::kPathFileAccess);
  }
}

}  // namespace
}  // namespace quorvane::platform
