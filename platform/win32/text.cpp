#include "platform/win32/text.h"

#include <windows.h>

#include <cwchar>

namespace quorvane::platform {

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

std::string Utf8FromWide(const wchar_t* text) {
  return text ? Utf8FromWide(std::wstring(text, std::wcslen(text))) : std::string();
}

std::size_t WholeUtf8Length(const std::string& text) {
  const std::size_t size = text.size();
  std::size_t continuation = 0;  // trailing 10xxxxxx bytes
  while (continuation < 3 && continuation < size &&
         (static_cast<unsigned char>(text[size - 1 - continuation]) & 0xC0) == 0x80) {
    ++continuation;
  }
  if (continuation == size) return size;  // no lead byte: nothing to wait for
  const unsigned char lead = static_cast<unsigned char>(text[size - 1 - continuation]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return length > continuation + 1 ? size - continuation - 1 : size;
}

}  // namespace quorvane::platform
