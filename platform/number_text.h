#pragma once
// Numbers as text, for every platform: Latin digits, ASCII "-" and the
// decimal separator the caller passes in. A locale contributes its separators
// and nothing else, so no native digit, Unicode minus or direction mark can
// reach a box, a stored setting or a file that a machine reads back.
// Plain C++ (std::to_chars/std::from_chars); the Qt and Windows locale
// adapters only look up the separators.

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace quorvane::platform {

// General format: up to 15 significant digits, trailing zeros dropped, no
// digit grouping; below 1e-4 and from 1e15 on an exponent as in "1E-05" or
// "1.5E+20". -0 is "0". nullopt for infinities and NaN, which no box or file
// can hold.
std::optional<std::string> FormatNumberText(double value, std::string_view decimalSeparator);

// The inverse, and the number test: optional blanks, an optional "+" or "-",
// digits with at most one decimal separator (at least one digit in all), an
// optional exponent "E"/"e" with optional sign and digits, optional blanks.
// Everything else is not a number: empty text, the group separator anywhere
// ("0,125" where "," groups is not 0.125 and not 125), "inf", "nan",
// "infinity" in any case, native digits, "−" (U+2212), and texts whose value
// is not finite or leaves the range of a double.
std::optional<double> ParseNumberText(std::string_view text, std::string_view decimalSeparator,
                                      std::string_view groupSeparator);

// A number text of the locale with "." for its decimal separator, and for
// every ",", as drill and via files carry them whatever the locale.
std::string WithDecimalPoint(std::string_view text, std::string_view decimalSeparator);

// LocaleNumbers over two given separators; the platform adapters hand theirs
// in, tests use it directly.
class SeparatorNumbers : public LocaleNumbers {
 public:
  SeparatorNumbers(std::string decimalSeparator, std::string groupSeparator);

  std::string DecimalSeparator() const override { return decimal_; }
  std::string GroupSeparator() const { return group_; }
  std::optional<double> ToDouble(const std::string& text) const override;
  // Throws quorvane::Failure 6 "Overflow" for infinities and NaN.
  std::string FromDouble(double value) const override;

 private:
  std::string decimal_;
  std::string group_;
};

}  // namespace quorvane::platform
