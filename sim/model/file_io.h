#pragma once
// Whole-file reads and writes for the stand-in, with the failures the
// editor's automation reports for them (53 file not found, 70 permission
// denied, 75 path/file access error, 76 path not found).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::sim {

// The classic runtime's number for a file whose contents make no sense.
inline constexpr std::int32_t kInvalidFileFormat = 321;

// What a board or import file may hold. A device or a file of garbage
// (/dev/zero, a disk image) is refused after one over-long line, before it
// has cost more memory than that.
struct ReadLimits {
  std::size_t maxBytes = std::size_t{1} << 30;      // 1 GiB
  std::size_t maxLineBytes = std::size_t{1} << 20;  // 1 MiB, line end not counted
};

// Lines end in LF, CR LF or a lone CR. Beyond a limit it throws
// Failure(kInvalidFileFormat, "the file is larger than 1 GiB") or
// Failure(kInvalidFileFormat, "line <n>: the line is longer than 1 MiB").
std::string ReadTextFile(const std::string& path, const ReadLimits& limits = {});
void WriteTextFile(const std::string& path, std::string_view text);

}  // namespace quorvane::sim
