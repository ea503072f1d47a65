#pragma once
// The user's number separators on Windows, from the locale the user chose in
// the control panel (GetLocaleInfoEx, LOCALE_NAME_USER_DEFAULT).

#include <string>

#include "platform/services.h"

namespace quorvane::platform {

struct NumberSeparators {
  std::string decimal;
  std::string group;
};

// "." and "," when the system cannot say.
NumberSeparators UserNumberSeparators();

class WinLocaleNumbers : public LocaleNumbers {
 public:
  WinLocaleNumbers();
  explicit WinLocaleNumbers(NumberSeparators separators);

  std::string DecimalSeparator() const override { return separators_.decimal; }
  std::optional<double> ToDouble(const std::string& text) const override;
  std::string FromDouble(double value) const override;

 private:
  NumberSeparators separators_;
};

}  // namespace quorvane::platform
