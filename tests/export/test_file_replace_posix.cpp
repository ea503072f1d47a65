// What only POSIX has: device nodes, pipes and sockets in a drill file's
// place, and owners and groups that a replaced file keeps.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/drill_writer.h"
#include "export/file_replace.h"
#include "host/failure.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

// A node made in the test's own folder; false when this system does not let
// the test make it (a character device needs the privilege to mknod).
using MakeNode = std::function<bool(const std::string& path)>;

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }

bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path.c_str());
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// The same device as /dev/null (1, 3), but a node of the test's own.
bool MakeNullDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool MakeFolder(const std::string& path) { return fs::create_directory(path); }

struct NodeCase {
  const char* name;
  MakeNode make;
  bool throughLink;  // the drill file is a link to the node
};

class NotARegularFile : public ::testing::TestWithParam<NodeCase> {
 protected:
  std::string At(const std::string& name) const { return folder.File(name); }
  testsupport::TempFolder folder;
};

// The whole set is refused while staging, before the first rename: the
// other file keeps its old text, the node stays a node, and nothing of the
// run is left in the folder.
TEST_P(NotARegularFile, IsRefusedBeforeAnyFileIsReplaced) {
  const NodeCase& c = GetParam();
  const std::string node = At(c.throughLink ? "node" : "2-3.drl");
  if (!c.make(node)) GTEST_SKIP() << "cannot make the node here: " << std::strerror(errno);
  if (c.throughLink) fs::create_symlink(node, At("2-3.drl"));
  const fs::file_type type = fs::symlink_status(node).type();
  testsupport::WriteBytes(At("1-2.drl"), "old");

  testsupport::FakeServices fake;
  std::vector<LayerPair> pairs(2);
  pairs[0].Label = "1-2:  (A --- B )";
  pairs[1].Label = "2-3:  (B --- C )";
  EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, {At("1-2.drl"), At("2-3.drl")}}, fake.services);
  }));

  EXPECT_EQ(fake.messages.shown,
            std::vector<std::string>{"WriteFiles: 75 Not a regular file (2-3.drl)"});
  EXPECT_EQ(testsupport::ReadBytes(At("1-2.drl")), "old");
  EXPECT_EQ(fs::symlink_status(node).type(), type);
  std::vector<std::string> expected{"1-2.drl", "2-3.drl"};
  if (c.throughLink) expected.push_back("node");
  EXPECT_EQ(folder.Entries(), expected);
  EXPECT_THROW(CheckReplaceable(At("2-3.drl")), Failure);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Nodes, NotARegularFile, ::testing::Values(
    NodeCase{"Fifo", MakeFifo, false},
    NodeCase{"LinkToFifo", MakeFifo, true},
    NodeCase{"Socket", MakeSocket, false},
    NodeCase{"LinkToSocket", MakeSocket, true},
    NodeCase{"CharacterDevice", MakeNullDevice, false},
    NodeCase{"LinkToCharacterDevice", MakeNullDevice, true},
    NodeCase{"LinkToFolder", MakeFolder, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Two files of the set that are one file through a link: a drill file
// linked to another, or the job file linked to a drill file. Written, the
// later would replace the earlier's text; refused, nothing changes.
TEST(FileSetOfOneFile, IsRefusedBeforeAnyFileIsReplaced) {
  for (const bool jobFile : {false, true}) {
    SCOPED_TRACE(jobFile);
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder.File("1-2.drl"), "old 1-2");
    testsupport::WriteBytes(folder.File("2-3.drl"), "old 2-3");
    fs::create_symlink("1-2.drl", folder.File(jobFile ? "drill.gbrjob" : "2-3.drl.link"));
    if (!jobFile) {
      fs::remove(folder.File("2-3.drl"));
      fs::rename(folder.File("2-3.drl.link"), folder.File("2-3.drl"));
    }
    testsupport::FakeServices fake;
    std::vector<LayerPair> pairs(2);
    pairs[0].Label = "1-2:  (A --- B )";
    pairs[1].Label = "2-3:  (B --- C )";
    const SetFile job{folder.File("drill.gbrjob"), "{}"};
    const std::vector<std::string> names{folder.File("1-2.drl"), folder.File("2-3.drl")};
    EXPECT_TRUE(testsupport::ReportsError(fake.messages, [&] {
      WriteFiles({pairs, names, {}, jobFile ? std::optional<SetFile>(job) : std::nullopt},
                 fake.services);
    }));
    EXPECT_EQ(
        fake.messages.shown,
        std::vector<std::string>{jobFile ? "WriteFiles: 75 The same file as 1-2.drl (drill.gbrjob)"
                                         : "WriteFiles: 75 The same file as 1-2.drl (2-3.drl)"});
    EXPECT_EQ(testsupport::ReadBytes(folder.File("1-2.drl")), "old 1-2");
    EXPECT_EQ(folder.Entries().size(), jobFile ? 3u : 2u);
  }
}

class OwnerTest : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return folder.File(name); }
  testsupport::TempFolder folder;
};

TEST_F(OwnerTest, RootKeepsTheOwnerAndGroupOfTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  testsupport::WriteBytes(At("o.drl"), "old");
  ASSERT_EQ(::chown(At("o.drl").c_str(), 4321, 8765), 0);
  ::chmod(At("o.drl").c_str(), 0640);

  ReplaceFileContents(At("o.drl"), "new");

  struct stat st {};
  ASSERT_EQ(::stat(At("o.drl").c_str(), &st), 0);
  EXPECT_EQ(testsupport::ReadBytes(At("o.drl")), "new");
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Another user, in a child that drops root: the group is kept when it is
// one of the user's, and otherwise the new file has the user's own, since
// the system does not let a user give a file to a group it is not in.
TEST_F(OwnerTest, AUserKeepsTheGroupWhenItIsOneOfItsOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user with known groups";
  constexpr uid_t kUser = 4321;
  constexpr gid_t kOwnGroup = 5000;
  constexpr gid_t kOtherGroup = 5001;
  constexpr gid_t kForeignGroup = 6000;
  fs::permissions(folder.path(), fs::perms::all);
  for (const auto& [name, group] :
       {std::pair{"mine.drl", kOtherGroup}, std::pair{"foreign.drl", kForeignGroup}}) {
    testsupport::WriteBytes(At(name), "old");
    ASSERT_EQ(::chown(At(name).c_str(), kUser, group), 0);
    ::chmod(At(name).c_str(), 0664);
  }

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t groups[] = {kOtherGroup};
    if (::setgroups(1, groups) != 0 || ::setgid(kOwnGroup) != 0 || ::setuid(kUser) != 0) _exit(2);
    try {
      ReplaceFileContents(At("mine.drl"), "new");
      ReplaceFileContents(At("foreign.drl"), "new");
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  struct stat mine {};
  struct stat foreign {};
  ASSERT_EQ(::stat(At("mine.drl").c_str(), &mine), 0);
  ASSERT_EQ(::stat(At("foreign.drl").c_str(), &foreign), 0);
  EXPECT_EQ(testsupport::ReadBytes(At("mine.drl")), "new");
  EXPECT_EQ(mine.st_uid, kUser);
  EXPECT_EQ(mine.st_gid, kOtherGroup);
  EXPECT_EQ(foreign.st_uid, kUser);
  EXPECT_EQ(foreign.st_gid, kOwnGroup);
  EXPECT_EQ(mine.st_mode & 07777, 0664u);
}

}  // namespace
}  // namespace quorvane::exporting
