#include "export/drill_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "host/failure.h"

namespace quorvane::exporting {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr const char* kEol = "\r\n";

double PowerOfTen(std::int32_t digits) {
  double p = 1;
  for (std::int32_t i = 0; i < digits; ++i) p *= 10;
  return p;
}

// The value in whole units of the format's last digit, rounded down after
// the tolerance of half a thousandth of such a unit that absorbs the
// representation error of a value that sits on a unit.
std::int64_t LastDigitUnits(double v, const DrillFormat& format) {
  const double scaled = format.units == DrillUnits::kInches
                            ? v * PowerOfTen(format.decimalDigits) / kMmPerInch
                            : v * PowerOfTen(format.decimalDigits);
  const double n = std::floor(scaled + 0.0005);
  // 2^63 is exact as a double; everything in [-2^63, 2^63) fits.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(n >= -kLimit && n < kLimit)) throw Failure::Overflow();
  // A chosen format promises its digits: a value past them would be read as
  // another one, above all with trailing zeros omitted.
  if (!IsDefaultFormat(format) &&
      std::fabs(n) >= PowerOfTen(format.integerDigits + format.decimalDigits)) {
    throw Failure::Overflow();
  }
  return static_cast<std::int64_t>(n);
}

std::string Padded(std::uint64_t magnitude, std::int32_t width) {
  std::string digits = std::to_string(magnitude);
  if (digits.size() < static_cast<std::size_t>(width)) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return digits;
}

}  // namespace

bool IsDefaultFormat(const DrillFormat& format) { return format == DrillFormat{}; }

const char* UnitsWord(DrillUnits units) { return units == DrillUnits::kInches ? "inch" : "mm"; }

const char* ZerosWord(DrillZeros zeros) {
  switch (zeros) {
    case DrillZeros::kTrailingOmitted:
      return "trailing-omitted";
    case DrillZeros::kDecimalPoint:
      return "decimal-point";
    case DrillZeros::kLeadingOmitted:
      break;
  }
  return "leading-omitted";
}

std::string DigitsWord(const DrillFormat& format) {
  return std::to_string(format.integerDigits) + "." + std::to_string(format.decimalDigits);
}

std::optional<DrillUnits> UnitsFromWord(const std::string& word) {
  if (word == "mm") return DrillUnits::kMillimetres;
  if (word == "inch") return DrillUnits::kInches;
  return std::nullopt;
}

std::optional<DrillZeros> ZerosFromWord(const std::string& word) {
  for (const DrillZeros z :
       {DrillZeros::kLeadingOmitted, DrillZeros::kTrailingOmitted, DrillZeros::kDecimalPoint}) {
    if (word == ZerosWord(z)) return z;
  }
  return std::nullopt;
}

bool SetDigits(DrillFormat& format, const std::string& word) {
  auto take = [&](const auto& choices) {
    for (const char* choice : choices) {
      if (word == choice) {
        format.integerDigits = choice[0] - '0';
        format.decimalDigits = choice[2] - '0';
        return true;
      }
    }
    return false;
  };
  return format.units == DrillUnits::kInches ? take(kInchDigits) : take(kMillimetreDigits);
}

std::optional<DrillUnits> UnitsOfDigits(const std::string& word) {
  for (const DrillUnits units : {DrillUnits::kMillimetres, DrillUnits::kInches}) {
    DrillFormat probe;
    probe.units = units;
    if (SetDigits(probe, word)) return units;
  }
  return std::nullopt;
}

void SetDefaultDigits(DrillFormat& format) {
  SetDigits(format, format.units == DrillUnits::kInches ? kInchDigits[0] : kMillimetreDigits[0]);
}

std::string FormatDescription(const DrillFormat& format) {
  std::string text = DigitsWord(format);
  text += format.units == DrillUnits::kInches ? " inch" : " metric";
  text += ", absolute, ";
  switch (format.zeros) {
    case DrillZeros::kLeadingOmitted:
      text += "leading zeros omitted";
      break;
    case DrillZeros::kTrailingOmitted:
      text += "trailing zeros omitted";
      break;
    case DrillZeros::kDecimalPoint:
      text += "decimal point";
      break;
  }
  return text;
}

std::string OutputLineText(const DrillFormat& format) {
  return "Output: " + FormatDescription(format);
}

const char* UnitSymbol(const DrillFormat& format) {
  return format.units == DrillUnits::kInches ? "in" : "mm";
}

std::string FormatHeaderLines(const DrillFormat& format) {
  if (IsDefaultFormat(format)) return std::string("METRIC,TZ") + kEol;
  // Excellon names which zeros are kept: "TZ" keeps the trailing ones (the
  // leading ones are omitted), "LZ" the leading ones. Numbers with a "."
  // need neither, but readers want one, and they have no leading zeros.
  const char* kept = format.zeros == DrillZeros::kTrailingOmitted ? ",LZ" : ",TZ";
  std::string lines;
  if (format.units == DrillUnits::kMillimetres) {
    // The digits as the METRIC line's own pattern, which readers know.
    lines += std::string("METRIC") + kept + "," + std::string(format.integerDigits, '0') + "." +
             std::string(format.decimalDigits, '0') + kEol;
    return lines;
  }
  // gerbv takes no pattern on an INCH line (it reports it as an error) and
  // assumes 2.4; 2.5 goes into the comment that readers take the digits from.
  if (format.decimalDigits != 4) {
    lines += ";FILE_FORMAT=" + std::to_string(format.integerDigits) + ":" +
             std::to_string(format.decimalDigits) + kEol;
  }
  lines += std::string("INCH") + kept + kEol;
  return lines;
}

std::int64_t FileCoordinateUnits(double v, const DrillFormat& format) {
  return LastDigitUnits(v, format);
}

std::string UnitsText(std::int64_t n, const DrillFormat& format) {
  if (IsDefaultFormat(format) || format.zeros == DrillZeros::kLeadingOmitted) {
    return std::to_string(n);
  }
  const std::string sign = n < 0 ? "-" : "";
  const std::uint64_t magnitude =
      n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
  if (format.zeros == DrillZeros::kDecimalPoint) {
    const std::string digits = Padded(magnitude, format.decimalDigits + 1);
    const std::size_t point = digits.size() - static_cast<std::size_t>(format.decimalDigits);
    return sign + digits.substr(0, point) + "." + digits.substr(point);
  }
  std::string digits = Padded(magnitude, format.integerDigits + format.decimalDigits);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Zero has no digit left to stand on; a lone 0 reads as zero either way.
  return digits.empty() ? "0" : sign + digits;
}

std::string CoordinateText(double v, const DrillFormat& format) {
  return UnitsText(LastDigitUnits(v, format), format);
}

double UnitsPerFileUnit(const DrillFormat& format) { return PowerOfTen(format.decimalDigits); }

double MmPerFileUnit(const DrillFormat& format) {
  return format.units == DrillUnits::kInches ? kMmPerInch : 1;
}

double UnitsMm(std::int64_t n, const DrillFormat& format) {
  return static_cast<double>(n) / UnitsPerFileUnit(format) * MmPerFileUnit(format);
}

double FileCoordinateMm(double v, const DrillFormat& format) {
  return UnitsMm(LastDigitUnits(v, format), format);
}

std::string ChosenToolSizeText(double sizeMm, const DrillFormat& format) {
  const double value = format.units == DrillUnits::kInches ? sizeMm / kMmPerInch : sizeMm;
  if (!std::isfinite(value)) throw Failure::Overflow();
  // to_chars, not printf: a program that took the user's locale would
  // write its decimal separator.
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                 static_cast<int>(format.decimalDigits));
  if (end.ec != std::errc()) throw Failure::Overflow();
  std::string text(buffer, end.ptr);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text + ".0";
  while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  return text == "-0.0" ? "0.0" : text;
}

}  // namespace quorvane::exporting
