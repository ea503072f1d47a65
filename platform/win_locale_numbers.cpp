#include "platform/win_locale_numbers.h"

#include <windows.h>

#include <charconv>
#include <cstdio>

#include "platform/win_text.h"

namespace quorvane::platform {
namespace {

std::string LocaleText(LCTYPE what, const char* fallback) {
  wchar_t buffer[16] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, 16) <= 1) return fallback;
  return Utf8FromWide(buffer);
}

}  // namespace

NumberSeparators UserNumberSeparators() {
  return {LocaleText(LOCALE_SDECIMAL, "."), LocaleText(LOCALE_STHOUSAND, ",")};
}

WinLocaleNumbers::WinLocaleNumbers() : WinLocaleNumbers(UserNumberSeparators()) {}

WinLocaleNumbers::WinLocaleNumbers(NumberSeparators separators)
    : separators_(std::move(separators)) {}

// A first cut until the shared number text lands: the separator swapped for
// "." and the standard conversions.
std::optional<double> WinLocaleNumbers::ToDouble(const std::string& text) const {
  if (text.empty()) return std::nullopt;
  std::string plain = text;
  if (separators_.decimal != ".") {
    if (plain.find('.') != std::string::npos) return std::nullopt;
    const std::size_t at = plain.find(separators_.decimal);
    if (at != std::string::npos) plain.replace(at, separators_.decimal.size(), ".");
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::string WinLocaleNumbers::FromDouble(double value) const {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  if (const std::size_t at = text.find('.'); at != std::string::npos)
    text.replace(at, 1, separators_.decimal);
  return text;
}

}  // namespace quorvane::platform
