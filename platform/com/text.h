#pragma once
// BSTRs, the strings that cross the COM boundary, from and to the program's
// UTF-8 (by way of platform/win32/text.h). Shared by the COM client and the
// COM stand-in.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oleauto.h>

#include <string>

namespace quorvane::platform {

// A null BSTR is the empty string; a BSTR may hold NULs, which are kept.
std::string Utf8FromBstr(BSTR text);

// An owned BSTR, freed on every path.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::string& utf8);
  ~Bstr() { ::SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return text_; }
  // Hands the string over, e.g. into a VARIANT the receiver frees.
  BSTR release() {
    BSTR t = text_;
    text_ = nullptr;
    return t;
  }

 private:
  BSTR text_ = nullptr;
};

}  // namespace quorvane::platform
