#include "export/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/failure.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return (folder.Dir() / name).string(); }
  testsupport::TempFolder folder;
};

TEST_F(FileReplaceTest, AnUnplacedSetLeavesNoTemporaryAndNoChange) {
  testsupport::WriteBytes(At("a.drl"), "old a");
  {
    FileSetReplacement set;
    set.Stage(At("a.drl"), "new a");
    set.Stage(At("b.drl"), "new b");
  }
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.drl"}));
  EXPECT_EQ(testsupport::ReadBytes(At("a.drl")), "old a");
}

// Only a file taken away between the check and the rename fails there: the
// set then tells how far it got, and the temporaries of the rest are gone.
TEST_F(FileReplaceTest, AFailureWhilePlacingTellsHowManyFilesAreNew) {
  for (const char* name : {"a.drl", "b.drl", "c.drl"}) testsupport::WriteBytes(At(name), "old");
  FileSetReplacement set;
  for (const char* name : {"a.drl", "b.drl", "c.drl"}) set.Stage(At(name), "new");
  fs::remove(At("b.drl"));
  fs::create_directories(folder.Dir() / "b.drl" / "inside");

  EXPECT_THROW(set.PutInPlace(), Failure);
  EXPECT_EQ(set.Placed(), 1u);
  EXPECT_EQ(testsupport::ReadBytes(At("a.drl")), "new");
  EXPECT_EQ(testsupport::ReadBytes(At("c.drl")), "old");
  EXPECT_TRUE(fs::is_directory(folder.Dir() / "b.drl" / "inside"));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.drl", "b.drl", "c.drl"}));
}

#ifndef _WIN32
// The bits the user gave the old file, not the ones the process's mask
// gives a new one.
TEST_F(FileReplaceTest, KeepsThePermissionBitsOfTheOldFile) {
  for (const fs::perms bits :
       {fs::perms(0664), fs::perms(0600), fs::perms(0640), fs::perms(0666), fs::perms(0755)}) {
    SCOPED_TRACE(static_cast<int>(bits));
    testsupport::WriteBytes(At("p.drl"), "old");
    fs::permissions(At("p.drl"), bits, fs::perm_options::replace);
    ReplaceFileContents(At("p.drl"), "new");
    EXPECT_EQ(testsupport::ReadBytes(At("p.drl")), "new");
    EXPECT_EQ(fs::status(At("p.drl")).permissions() & fs::perms::mask, bits);
  }
}

TEST_F(FileReplaceTest, ASymbolicLinkIsWrittenThroughToItsFile) {
  fs::create_directory(folder.Dir() / "real");
  testsupport::WriteBytes(folder.Dir() / "real" / "t.drl", "old");
  fs::create_symlink("real/t.drl", At("relative.drl"));
  fs::create_symlink(At("relative.drl"), At("chain.drl"));
  fs::create_symlink(folder.Dir() / "real" / "fresh.drl", At("dangling.drl"));

  ReplaceFileContents(At("chain.drl"), "through two links");
  ReplaceFileContents(At("dangling.drl"), "made where it points");

  EXPECT_TRUE(fs::is_symlink(At("relative.drl")));
  EXPECT_TRUE(fs::is_symlink(At("chain.drl")));
  EXPECT_TRUE(fs::is_symlink(At("dangling.drl")));
  EXPECT_EQ(testsupport::ReadBytes(folder.Dir() / "real" / "t.drl"), "through two links");
  EXPECT_EQ(testsupport::ReadBytes(folder.Dir() / "real" / "fresh.drl"), "made where it points");
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"chain.drl", "dangling.drl", "real", "relative.drl"}));
}

TEST_F(FileReplaceTest, ALinkLoopIsAFailureThatChangesNothing) {
  fs::create_symlink("b.drl", At("a.drl"));
  fs::create_symlink("a.drl", At("b.drl"));
  EXPECT_THROW(ReplaceFileContents(At("a.drl"), "new"), Failure);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.drl", "b.drl"}));
}

// The chosen way: the name gets the new file in one step, the other names
// keep the earlier text whole.
TEST_F(FileReplaceTest, AHardLinkedFileIsReplacedUnderItsNameOnly) {
  testsupport::WriteBytes(At("h.drl"), "old");
  fs::create_hard_link(At("h.drl"), At("other.drl"));
  ReplaceFileContents(At("h.drl"), "new");
  EXPECT_EQ(testsupport::ReadBytes(At("h.drl")), "new");
  EXPECT_EQ(testsupport::ReadBytes(At("other.drl")), "old");
  EXPECT_EQ(fs::hard_link_count(At("h.drl")), 1u);
}
#endif

}  // namespace
}  // namespace quorvane::exporting
