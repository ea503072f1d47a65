// A disk that fills up while the via definition file is written, made with
// the file size limit, which POSIX has and Windows has not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/temp_board.h"
#include "tests/viadefs/viadefs_fakes.h"
#include "viadefs/via_file.h"

namespace quorvane::viadefs {
namespace {

// The file size limit makes the write itself fail, for root too; the editor
// is never asked to import a file that did not reach the disk whole.
TEST(WriteViasDiskFull, IsReportedWithTheFileAndNothingIsImported) {
  testsupport::TempFolder folder;
  testsupport::TestServices services;
  std::shared_ptr<sim::SimApplication> editor = testsupport::EditorWithLayers(4);
  host::HostState host = testsupport::HostFor(editor);
  std::vector<ViaDef> defs;
  for (std::int16_t end = 2; end <= 4; ++end) {
    defs.push_back({"vp1-" + std::to_string(end), "0.2", 1, end, "0.4", "0.4", "0.4"});
  }

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteViasToLayout(host, defs, folder.path() + "/", services.services);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_THAT(services.messages.shown,
              ::testing::ElementsAre("Error 61 Disk full (" + folder.File(kViaFileName) +
                                     ") in function 'WriteViasToLayout'."));
  EXPECT_EQ(editor->CallCounts()["Document.ImportNetList"], 0);
  EXPECT_TRUE(editor->ViaDefinitions().empty());
}

}  // namespace
}  // namespace quorvane::viadefs
