#include "export/output_clash.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/file_probes.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

class OutputClashTest : public ::testing::Test {
 protected:
  OutputClashTest() {
    fs::create_directory(folder.Dir() / "out");
    testsupport::WriteBytes(folder.Dir() / "out" / "PVias1-2.drl", "old");
  }
  std::string At(const std::string& name) const {
    return (folder.Dir() / fs::path(name).make_preferred()).string();
  }
  testsupport::TempFolder folder;
};

TEST_F(OutputClashTest, TwoSpellingsOfOneFileAreOneFile) {
  EXPECT_EQ(OutputClash({OneFile("--report", At("r.txt")), OneFile("--html", At("out/../r.txt"))}),
            "--html: '" + At("out/../r.txt") + "' is also --report");
  EXPECT_EQ(OutputClash({OneFile("--report", At("r.txt")), OneFile("--html", At("r.html"))}),
            std::nullopt);
}

// Before the layer count is known, any name of the drill files' form in the
// export folder is one of them, existing or not; other names are not.
TEST_F(OutputClashTest, TheDrillFilesAreEveryNameOfTheirForm) {
  const RunOutput drills = DrillFileFamily(At("out"), "PVias");
  for (const char* name : {"out/PVias1-2.drl", "out/PVias31-32.drl"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OutputClash({drills, OneFile("--report", At(name))}),
              "--report: '" + At(name) + "' is also one of the run's drill files");
  }
  for (const char* name : {"out/PVias1-3.drl", "out/Board1-2.drl", "PVias1-2.drl",
                           "out/PVias1-2.txt", "out/PViasdrill.gbrjob"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OutputClash({drills, OneFile("--report", At(name))}), std::nullopt);
  }
  // The maps' names never meet the drill files' in one folder.
  EXPECT_EQ(OutputClash({drills, MapFamily(At("out"), "PVias", "-map.svg")}), std::nullopt);
}

// Where names differ only in letter case, Windows takes them for one file
// and Linux for two.
TEST_F(OutputClashTest, LetterCaseIsTheSystems) {
  const std::optional<std::string> clash =
      OutputClash({OneFile(kJobFileWhat, At("out/PViasdrill.gbrjob")),
                   OneFile("--html", At("out/pviasDRILL.GBRJOB"))});
#ifdef _WIN32
  EXPECT_EQ(clash, "--html: '" + At("out/pviasDRILL.GBRJOB") + "' is also the run's job file");
#else
  EXPECT_EQ(clash, std::nullopt);
#endif
}

TEST_F(OutputClashTest, ALinkIsTheFileItLeadsTo) {
  if (!testsupport::CanMakeFileLinks()) GTEST_SKIP() << "no file links here";
  fs::create_symlink(folder.Dir() / "out" / "PVias1-2.drl", At("link.txt"));
  fs::create_symlink(folder.Dir() / "out" / "PVias1-2-map.svg", At("ahead.svg"));
  EXPECT_EQ(OutputClash({DrillFileFamily(At("out"), "PVias"), OneFile("--report", At("link.txt"))}),
            "--report: '" + At("link.txt") + "' is also one of the run's drill files");
  // A link to a map not made yet.
  EXPECT_EQ(OutputClash(
                {MapFamily(At("out"), "PVias", "-map.svg"), OneFile("--stackup", At("ahead.svg"))}),
            "--stackup: '" + At("ahead.svg") + "' is also one of the drill maps of --maps");
}

}  // namespace
}  // namespace quorvane::exporting
