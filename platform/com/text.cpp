#include "platform/com/text.h"

#include "platform/win32/text.h"

namespace quorvane::platform {

std::string Utf8FromBstr(BSTR text) {
  if (!text) return {};
  return Utf8FromWide(std::wstring(text, ::SysStringLen(text)));
}

Bstr::Bstr(const std::string& utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  text_ = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace quorvane::platform
