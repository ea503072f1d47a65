#include "sim/model/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/failure.h"

namespace quorvane::sim {
namespace {

namespace fs = std::filesystem;

class ReadLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sim-read-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& text) const {
    const std::string path = (dir_ / "file.asc").string();
    WriteTextFile(path, text);
    return path;
  }

  fs::path dir_;
};

// The description of the Failure that reading ends with, "" when it reads.
std::string Refusal(const std::string& path, const ReadLimits& limits = {}) {
  try {
    ReadTextFile(path, limits);
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), kInvalidFileFormat) << f.description();
    return f.description();
  }
  return "";
}

struct LimitCase {
  const char* name;
  std::string text;
  std::size_t maxBytes;
  std::size_t maxLineBytes;
  const char* refusal;  // "" when the file reads whole
};

class LimitCaseTest : public ReadLimitsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitCaseTest, RefusedAtTheFirstLineOrByteBeyond) {
  const LimitCase& c = GetParam();
  const std::string path = Write(c.text);
  EXPECT_EQ(Refusal(path, {c.maxBytes, c.maxLineBytes}), c.refusal);
  if (std::string(c.refusal).empty()) {
    EXPECT_EQ(ReadTextFile(path, {c.maxBytes, c.maxLineBytes}), c.text);
  }
}

// A CR LF split between the reader's 64 KiB chunks is still one line end.
std::string SplitCrLf() { return std::string(65535, 'a') + "\r\n" + std::string(65536, 'b'); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LimitCaseTest, ::testing::Values(
    LimitCase{"LinesAtTheLimit", "abcd\nefgh\r\nijkl\rmnop", 100, 4, ""},
    LimitCase{"LfLineBeyond", "abcd\n\nefghi\n", 100, 4, "line 3: the line is longer than 4 bytes"},
    LimitCase{"CrOnlyLineBeyond", "ab\rcd\refghi", 100, 4, "line 3: the line is longer than 4 bytes"},
    LimitCase{"CrLfCountsOnce", "ab\r\ncd\r\nefghi", 100, 4, "line 3: the line is longer than 4 bytes"},
    LimitCase{"CrLfAcrossChunks", SplitCrLf(), 1 << 20, 65535,
              "line 2: the line is longer than 65535 bytes"},
    LimitCase{"FileAtTheLimit", "0123456789", 10, 100, ""},
    LimitCase{"FileBeyond", "0123456789\n", 10, 100, "the file is larger than 10 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ReadLimitsTest, EndlessDeviceStopsAtTheFirstLongLine) {
  // Before the limits this read grew without end; now it holds at most one
  // line's worth of it.
  EXPECT_EQ(Refusal("/dev/zero"), "line 1: the line is longer than 1 MiB");
}

TEST_F(ReadLimitsTest, OversizedFileIsRefusedBeforeReading) {
  const fs::path big = dir_ / "big.asc";
  WriteTextFile(big.string(), "");
  fs::resize_file(big, (std::uintmax_t{1} << 30) + 1);  // sparse: costs no disk
  EXPECT_EQ(Refusal(big.string()), "the file is larger than 1 GiB");
}

}  // namespace
}  // namespace quorvane::sim
