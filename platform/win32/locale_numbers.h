#pragma once
// The user's locale numbers on Windows: the decimal and group separators
// of the locale the user chose in the control panel (GetLocaleInfoEx), and
// the shared number text for the rest, so the Windows build writes and reads
// every digit as the Linux build does.

#include <optional>
#include <string>

#include "platform/number_text.h"

namespace quorvane::platform {

struct NumberSeparators {
  std::string decimal;
  std::string group;
};

// The user's separators; "." and "," where the system cannot say.
NumberSeparators UserNumberSeparators();
// A named locale's ("de-DE", "fr-CH"), for tests; nullopt for a name the
// system does not know.
std::optional<NumberSeparators> LocaleNumberSeparators(const std::string& localeName);

class WinLocaleNumbers : public SeparatorNumbers {
 public:
  WinLocaleNumbers() : WinLocaleNumbers(UserNumberSeparators()) {}
  explicit WinLocaleNumbers(const NumberSeparators& separators)
      : SeparatorNumbers(separators.decimal, separators.group) {}
};

}  // namespace quorvane::platform
