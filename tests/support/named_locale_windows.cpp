#include <stdexcept>

#include "platform/win32/locale_numbers.h"
#include "tests/support/named_locale.h"

namespace quorvane::testsupport {

platform::SeparatorNumbers NamedLocale(const std::string& name) {
  if (name == "C") {
    return platform::WinLocaleNumbers(platform::NumberSeparators{".", ","});
  }
  std::string windowsName = name;  // "de_DE" is "de-DE" there
  for (char& c : windowsName) {
    if (c == '_') c = '-';
  }
  const auto separators = platform::LocaleNumberSeparators(windowsName);
  if (!separators) throw std::invalid_argument("no locale " + windowsName);
  return platform::WinLocaleNumbers(*separators);
}

}  // namespace quorvane::testsupport
