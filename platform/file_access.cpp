#include "platform/file_access.h"

namespace quorvane::platform {

// Through char8_t both ways: the one std::filesystem conversion that means
// UTF-8 on every platform.
std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace quorvane::platform
