#pragma once
// The board file's lines are words parted by runs of blanks and tabs; the
// reader and the via import both take them apart the same way.

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvane::sim {

using Tokens = std::vector<std::string_view>;

// Fills out with the words of line (views into it); the reader reuses one
// vector for every line of a large file.
inline void SplitTokens(std::string_view line, Tokens& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
}

inline Tokens SplitTokens(std::string_view line) {
  Tokens out;
  SplitTokens(line, out);
  return out;
}

}  // namespace quorvane::sim
