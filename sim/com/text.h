#pragma once
// Text at the COM stand-in's boundary: the model holds UTF-8, COM and the
// other W functions take UTF-16, BSTRs carry their own length. The stand-in
// converts with the system's own functions here rather than with the
// client's helpers, so that a fault in either side's conversion shows as a
// difference between the two ends instead of cancelling out.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oleauto.h>

#include <cstddef>
#include <string>

namespace quorvane::sim::com {

// Invalid UTF-8 becomes U+FFFD and an unpaired surrogate the same, as the
// system converts them; NULs inside the text are kept.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const wchar_t* text, std::size_t length);
std::string Utf8FromWide(const std::wstring& text);

// A null BSTR is the empty string, as for every COM server; the BSTR's own
// length counts, so NULs inside it are kept.
std::string Utf8FromBstr(BSTR text);
// A new BSTR the receiver frees. Throws std::bad_alloc when the system has
// no memory for it.
BSTR NewBstr(const std::string& utf8);

}  // namespace quorvane::sim::com
