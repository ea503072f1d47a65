#include "platform/win32/locale_numbers.h"

#include <windows.h>

#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

// LOCALE_SDECIMAL and LOCALE_STHOUSAND hold at most four characters.
std::optional<std::string> LocaleText(const wchar_t* locale, LCTYPE what) {
  wchar_t buffer[16] = {};
  if (GetLocaleInfoEx(locale, what, buffer, 16) == 0) return std::nullopt;
  return Utf8FromWide(buffer);
}

std::optional<NumberSeparators> Separators(const wchar_t* locale) {
  const std::optional<std::string> decimal = LocaleText(locale, LOCALE_SDECIMAL);
  const std::optional<std::string> group = LocaleText(locale, LOCALE_STHOUSAND);
  if (!decimal || decimal->empty() || !group) return std::nullopt;
  return NumberSeparators{*decimal, *group};
}

}  // namespace

NumberSeparators UserNumberSeparators() {
  return Separators(LOCALE_NAME_USER_DEFAULT).value_or(NumberSeparators{".", ","});
}

std::optional<NumberSeparators> LocaleNumberSeparators(const std::string& localeName) {
  if (!IsValidLocaleName(WideFromUtf8(localeName).c_str())) return std::nullopt;
  return Separators(WideFromUtf8(localeName).c_str());
}

}  // namespace quorvane::platform
