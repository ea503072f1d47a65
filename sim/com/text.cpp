#include "sim/com/text.h"

#include <limits>
#include <new>

namespace quorvane::sim::com {
namespace {

// The system functions count in int; longer text is no text a client sends.
int CheckedLength(std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
  return static_cast<int>(length);
}

}  // namespace

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = CheckedLength(text.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  const int written = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
  wide.resize(static_cast<std::size_t>(written > 0 ? written : 0));
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
  if (!text || length == 0) return {};
  const int size = CheckedLength(length);
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  const int written =
      ::WideCharToMultiByte(CP_UTF8, 0, text, size, utf8.data(), needed, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(written > 0 ? written : 0));
  return utf8;
}

std::string Utf8FromWide(const std::wstring& text) {
  return Utf8FromWide(text.data(), text.size());
}

std::string Utf8FromBstr(BSTR text) { return Utf8FromWide(text, text ? ::SysStringLen(text) : 0); }

BSTR NewBstr(const std::string& utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  BSTR text = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!text) throw std::bad_alloc();
  return text;
}

}  // namespace quorvane::sim::com
