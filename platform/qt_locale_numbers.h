#pragma once
// The user's locale numbers for the core, through QLocale. Output never
// carries digit grouping: 1234.5 is "1234.5" (or "1234,5"), never "1,234.5".

#include <QLocale>

#include "platform/services.h"

namespace quorvane::platform {

class QtLocaleNumbers : public LocaleNumbers {
 public:
  // The user's locale (QLocale::system()).
  QtLocaleNumbers();
  explicit QtLocaleNumbers(const QLocale& locale);

  std::string DecimalSeparator() const override;
  // QLocale::toDouble of the locale; empty text or no conversion: nullopt.
  std::optional<double> ToDouble(const std::string& text) const override;
  // General format with 15 significant digits and no trailing zeros; where
  // that format switches to an exponent (below 1e-4, from 1e15 on) the text
  // keeps QLocale's exponent shape, e.g. "1E-05", "1.5E+20" ("1,5E+20").
  std::string FromDouble(double value) const override;

 private:
  QLocale locale_;
};

}  // namespace quorvane::platform
