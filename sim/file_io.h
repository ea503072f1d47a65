#pragma once
// Whole-file reads and writes for the stand-in, with the failures the
// editor's automation reports for them (53 file not found, 70 permission
// denied, 75 path/file access error, 76 path not found).

#include <string>
#include <string_view>

namespace quorvane::sim {

std::string ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, std::string_view text);

}  // namespace quorvane::sim
