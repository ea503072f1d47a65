#pragma once
// Text at the Windows boundary: the program holds UTF-8, every W function
// takes UTF-16. Invalid UTF-8 becomes U+FFFD rather than failing, so a path
// with a stray byte still reaches the system and gets the system's answer.

#include <string>

namespace quorvane::platform {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
std::string Utf8FromWide(const wchar_t* text);

// How much of text ends on a character boundary: all of it, less a last
// character whose bytes are not all there yet (a write cut it).
std::size_t WholeUtf8Length(const std::string& text);

}  // namespace quorvane::platform
