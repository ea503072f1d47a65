// The one-run lock over lock files that are not what it left: whatever a
// file holds, only a live holder keeps the lock; a place that cannot be a
// lock is refused at once, naming the file, and never opened.

#include "platform/qt/run_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/failure.h"
#include "tests/support/temp_folder.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

class RunLockFileTest : public ::testing::Test {
 protected:
  std::string Lock() const { return (folder.Dir() / "run.lock").string(); }
  void Put(const std::string& bytes) const { testsupport::WriteBytes(Lock(), bytes); }
  testsupport::TempFolder folder;
};

// Left by a run that died, or by another program: nobody holds it.
TEST_F(RunLockFileTest, AFileNoLiveProcessHoldsIsTakenOverWhateverItHolds) {
  // clang-format off
  const std::string leftovers[] = {
      "",
      std::string("\x00\xff\x13garbage\n\x7f", 13),
      "4242\nquorvane-cli\nanother-machine\n",
      std::to_string(::getpid()) + "\nquorvane\n" + "this-machine\n",
      std::string(100000, 'x'),
  };
  // clang-format on
  for (const std::string& bytes : leftovers) {
    SCOPED_TRACE(bytes.substr(0, 20));
    Put(bytes);
    UserRunLock lock(QString::fromStdString(Lock()));
    EXPECT_TRUE(lock.TryLock());
    UserRunLock other(QString::fromStdString(Lock()));
    EXPECT_FALSE(other.TryLock());
    lock.Unlock();
    EXPECT_TRUE(other.TryLock());
  }
}

// Another process holds it for as long as it lives, and no longer.
TEST_F(RunLockFileTest, ALiveHolderInAnotherProcessKeepsItUntilItDies) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UserRunLock held(QString::fromStdString(Lock()));
    const char ok = held.TryLock() ? '1' : '0';
    [[maybe_unused]] const ssize_t sent = ::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  UserRunLock lock(QString::fromStdString(Lock()));
  EXPECT_FALSE(lock.TryLock());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(lock.TryLock());
  ::close(ready[0]);
  ::close(ready[1]);
}

struct UnusableLockCase {
  const char* name;
  const char* why;
  void (*make)(const std::string& lock, const fs::path& folder);
};

class UnusableLockPlace : public RunLockFileTest,
                          public ::testing::WithParamInterface<UnusableLockCase> {};

TEST_P(UnusableLockPlace, IsRefusedNamingTheFile) {
  GetParam().make(Lock(), folder.Dir());
  UserRunLock lock(QString::fromStdString(Lock()));
  try {
    lock.TryLock();
    ADD_FAILURE() << "taken";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::kPathFileAccess);
    EXPECT_EQ(f.description(),
              "Path/File access error: the run lock '" + Lock() + "' (" + GetParam().why + ")");
  }
  EXPECT_FALSE(fs::exists(folder.Dir() / "target"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Places, UnusableLockPlace, ::testing::Values(
    UnusableLockCase{"Folder", "a folder",
                     [](const std::string& l, const fs::path&) { fs::create_directory(l); }},
    UnusableLockCase{"Pipe", "a pipe",
                     [](const std::string& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0); }},
    UnusableLockCase{"LinkToDevNull", "a link",
                     [](const std::string& l, const fs::path&) { fs::create_symlink("/dev/null", l); }},
    UnusableLockCase{"LinkToAMissingFile", "a link",
                     [](const std::string& l, const fs::path& f) { fs::create_symlink(f / "target", l); }}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(RunLockDevice, ADeviceIsRefusedAndLeftAsItWas) {
  UserRunLock lock(QStringLiteral("/dev/null"));
  EXPECT_THROW(lock.TryLock(), Failure);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace quorvane::platform
