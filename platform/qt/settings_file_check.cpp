#include "platform/qt/settings_file_check.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace quorvane::platform {
namespace {

// Far above the few hundred bytes of nine keys; a larger file is something else.
constexpr std::uintmax_t kMaxBytes = 1 << 20;

// Valid UTF-8 without control characters other than tab.
bool IsCleanText(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
      ++i;
      continue;
    }
    std::size_t length = 0;
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3;
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4;
    } else {
      return false;
    }
    if (i + length > line.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(line[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

bool IsSettingsLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!IsCleanText(line)) return false;
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return true;
  line.remove_prefix(first);
  if (line.front() == ';' || line.front() == '#') return true;
  if (line.front() == '[') return line.find(']') != std::string_view::npos;
  const std::size_t equals = line.find('=');
  return equals != std::string_view::npos &&
         line.substr(0, equals).find_first_not_of(" \t") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> SettingsFileProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    // A link that leads nowhere would be replaced by the first save.
    if (fs::is_symlink(fs::symlink_status(path, ec))) return std::string("broken link");
    return std::nullopt;
  }
  if (ec) return ec.message();
  if (status.type() != fs::file_type::regular) return std::string("not a regular file");
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return ec.message();
  if (size > kMaxBytes) return std::string("larger than 1 MiB");

  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string(std::strerror(errno));
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The byte-order mark a Windows editor writes before the first line.
    if (number == 1 && line.starts_with("\xef\xbb\xbf")) line.erase(0, 3);
    if (!IsSettingsLine(line)) return "line " + std::to_string(number);
  }
  if (in.bad()) return std::string(std::strerror(errno));
  return std::nullopt;
}

std::string SettingsFileNotice(const std::string& path, const std::string& problem) {
  return "Settings file '" + ShownPath(path) + "' cannot be read (" + problem +
         "); Quorvane runs with defaults and will not change it.";
}

std::string ShownPath(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return path;
  std::string prefix(home);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
      path[prefix.size()] == '/') {
    return "~" + path.substr(prefix.size());
  }
  return path;
}

}  // namespace quorvane::platform
