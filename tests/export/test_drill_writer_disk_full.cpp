// A disk that fills up half way through a file, made with the file size
// limit, which POSIX has and Windows has not.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "export/drill_tools.h"
#include "tests/export/drill_writer_support.h"

namespace quorvane::testsupport {
namespace {

// The disk refuses the bytes half way through: the file size limit makes the
// write itself fail, for root too.
TEST_F(WriteFilesTest, FailingDiskWriteLeavesNoTruncatedFile) {
  const auto names = NamesFor(2);
  testsupport::WriteBytes(names[0], "previous run\r\n");
  std::vector<ViaHit> hits(20000, At(123.456, -98.765, 0.3));
  std::vector<LayerPair> pairs{PairOf(0, hits), PairOf(1, {})};
  ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = !testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(fake.messages.shown, (std::vector<std::string>{"WriteFiles: 61 Disk full (1-2.drl)"}));
  EXPECT_EQ(testsupport::ReadBytes(names[0]), "previous run\r\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"1-2.drl"}));

  // A later run writes the same file.
  fake.messages.shown.clear();
  EXPECT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));
  EXPECT_EQ(testsupport::ReadBytes(names[0]).size(), 32u + 20000u * 16u);
}

}  // namespace
}  // namespace quorvane::testsupport
