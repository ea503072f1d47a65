// The editor's files on Windows: the system's ANSI code page (CP_ACP).

#include <windows.h>

#include "platform/editor_text.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

// wide in the ANSI code page; nullopt when a character has no byte there.
// WC_NO_BEST_FIT_CHARS keeps the system from writing a look-alike, and the
// way back checks what it wrote, for code pages where that flag is not
// honoured.
std::optional<std::string> Narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length,
                      nullptr, &usedDefault);
  if (usedDefault) return std::nullopt;
  return bytes;
}

std::wstring Widen(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::string EditorCodePage() { return std::to_string(GetACP()); }

std::optional<std::string> CharacterOutsideEditorCodePage(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // A character beyond the first 65536 is two UTF-16 units.
    const std::size_t units =
        (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size()) ? 2 : 1;
    const std::wstring character = wide.substr(i, units);
    const std::optional<std::string> bytes = Narrow(character);
    if (!bytes || Widen(*bytes) != character) return Utf8FromWide(character);
    i += units - 1;
  }
  return std::nullopt;
}

std::string ToEditorCodePage(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  if (std::optional<std::string> bytes = Narrow(wide)) return *bytes;
  // Refused before it gets here; should one slip through, the system's
  // default character stands in rather than the whole text being lost.
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length,
                        nullptr, nullptr);
  return bytes;
}

std::string FromEditorCodePage(const std::string& bytes) { return Utf8FromWide(Widen(bytes)); }

}  // namespace quorvane::platform
