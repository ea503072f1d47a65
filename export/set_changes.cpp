#include "export/set_changes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <tuple>

#include "export/pair_file_names.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace {

// An integer as a hit line writes it: an optional "-", digits, no leading
// zero but for 0 itself.
bool ParseInteger(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const std::string_view digits = text[0] == '-' ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseSize(std::string_view text, double& value) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) {
    return false;
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::optional<std::string> FileBytes(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(path, "rb"),
                                                       &std::fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<WrittenFile> ReadOurDrillText(const std::string& bytes, std::string name) {
  std::vector<std::string_view> lines;
  const std::string_view all(bytes);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find("\r\n", at);
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  std::size_t i = 0;
  if (lines.empty() || lines[i++] != "M48") return std::nullopt;
  while (i < lines.size() && lines[i].starts_with(";")) ++i;
  if (i + 1 >= lines.size() || lines[i] != "METRIC,TZ" || lines[i + 1] != "%") return std::nullopt;
  i += 2;
  if (lines.back() != "M30") return std::nullopt;
  WrittenFile file;
  file.name = std::move(name);
  for (; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.starts_with("T")) {
      const std::size_t c = line.find('C');
      std::int64_t number = 0;
      WrittenTool tool;
      if (c == std::string_view::npos || !ParseInteger(line.substr(1, c - 1), number) ||
          number < 1 || !ParseSize(line.substr(c + 1), tool.size)) {
        return std::nullopt;
      }
      tool.number = static_cast<std::int32_t>(number);
      tool.sizeText = std::string(line.substr(c + 1));
      file.tools.push_back(std::move(tool));
    } else if (line.starts_with("X")) {
      const std::size_t y = line.find('Y');
      WrittenHit hit;
      if (file.tools.empty() || y == std::string_view::npos ||
          !ParseInteger(line.substr(1, y - 1), hit.x) || !ParseInteger(line.substr(y + 1), hit.y)) {
        return std::nullopt;
      }
      hit.tool = static_cast<std::int32_t>(file.tools.size() - 1);
      file.hits.push_back(hit);
    } else {
      return std::nullopt;
    }
  }
  return file;
}

EarlierSet ReadEarlierSet(const std::string& folder, const std::string& prefix) {
  EarlierSet set;
  std::vector<std::string> names =
      platform::FileNamesIn(folder).value_or(std::vector<std::string>{});
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!IsPrefixDrillFileName(name, prefix)) continue;
    const std::string path =
        platform::Utf8FromPath(platform::PathFromUtf8(folder) / platform::PathFromUtf8(name));
    const std::optional<std::string> bytes = FileBytes(path);
    std::optional<WrittenFile> file = bytes ? ReadOurDrillText(*bytes, name) : std::nullopt;
    if (file) {
      set.files.push_back(std::move(*file));
    } else {
      set.unreadable.push_back(name);
    }
  }
  return set;
}

FileChange CompareFiles(const WrittenFile& before, const WrittenFile& now) {
  FileChange change;
  change.file = now.name;
  const std::vector<PlacedHit> a = SortedByPosition(before.hits);
  const std::vector<PlacedHit> b = SortedByPosition(now.hits);
  auto less = [](const PlacedHit& p, const PlacedHit& q) {
    return std::tie(p.y, p.x) < std::tie(q.y, q.x);
  };
  // The sizes of the hits of one position, sorted; most positions have one.
  std::vector<double> oldSizes;
  std::vector<double> newSizes;
  auto sizes = [](const WrittenFile& file, const std::vector<PlacedHit>& sorted, std::size_t from,
                  std::size_t to, std::vector<double>& out) {
    out.clear();
    for (std::size_t k = from; k < to; ++k) {
      out.push_back(file.tools[static_cast<std::size_t>(file.hits[sorted[k].hit].tool)].size);
    }
    std::sort(out.begin(), out.end());
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && less(a[i], b[j]))) {
      ++change.removed;
      ++i;
      continue;
    }
    if (i == a.size() || less(b[j], a[i])) {
      ++change.added;
      ++j;
      continue;
    }
    // One coordinate in both: its sizes matched first.
    std::size_t iEnd = i + 1;
    while (iEnd < a.size() && !less(a[i], a[iEnd])) ++iEnd;
    std::size_t jEnd = j + 1;
    while (jEnd < b.size() && !less(b[j], b[jEnd])) ++jEnd;
    sizes(before, a, i, iEnd, oldSizes);
    sizes(now, b, j, jEnd, newSizes);
    std::int64_t same = 0;
    for (std::size_t p = 0, q = 0; p < oldSizes.size() && q < newSizes.size();) {
      if (oldSizes[p] < newSizes[q]) {
        ++p;
      } else if (newSizes[q] < oldSizes[p]) {
        ++q;
      } else {
        ++same;
        ++p;
        ++q;
      }
    }
    const std::int64_t oldLeft = static_cast<std::int64_t>(oldSizes.size()) - same;
    const std::int64_t newLeft = static_cast<std::int64_t>(newSizes.size()) - same;
    const std::int64_t resized = std::min(oldLeft, newLeft);
    change.unchanged += same;
    change.resized += resized;
    change.removed += oldLeft - resized;
    change.added += newLeft - resized;
    i = iEnd;
    j = jEnd;
  }
  return change;
}

SetComparer::SetComparer(EarlierSet earlier)
    : earlier_(std::move(earlier)), met_(earlier_.files.size(), false) {
  changes_.earlierSet = earlier_.Any();
  changes_.unreadable = earlier_.unreadable;
}

void SetComparer::AddFile(const WrittenFile& now) {
  if (!changes_.earlierSet) return;
  for (std::size_t k = 0; k < earlier_.files.size(); ++k) {
    if (earlier_.files[k].name != now.name) continue;
    met_[k] = true;
    changes_.files.push_back(CompareFiles(earlier_.files[k], now));
    return;
  }
  // An unreadable file of this name was there: neither new nor compared.
  if (std::find(earlier_.unreadable.begin(), earlier_.unreadable.end(), now.name) !=
      earlier_.unreadable.end()) {
    return;
  }
  changes_.newFiles.push_back(now.name);
}

SetChanges SetComparer::Finish() {
  for (std::size_t k = 0; k < earlier_.files.size(); ++k) {
    if (!met_[k]) changes_.goneFiles.push_back(earlier_.files[k].name);
  }
  return std::move(changes_);
}

}  // namespace quorvane::exporting
