#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "host/failure.h"

namespace quorvane::platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWith(std::string_view text, std::size_t at, std::string_view part) {
  return !part.empty() && text.substr(at, part.size()) == part;
}

}  // namespace

std::optional<std::string> FormatNumberText(double value, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) value = 0;  // -0 would print as "-0"
  char buffer[64];
  const std::to_chars_result done =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (done.ec != std::errc()) return std::nullopt;
  std::string text;
  text.reserve(static_cast<std::size_t>(done.ptr - buffer) + decimalSeparator.size());
  for (const char* p = buffer; p != done.ptr; ++p) {
    if (*p == '.') {
      text += decimalSeparator;
    } else if (*p == 'e') {
      text += 'E';
    } else {
      text += *p;
    }
  }
  return text;
}

std::optional<double> ParseNumberText(std::string_view text, std::string_view decimalSeparator,
                                      std::string_view groupSeparator) {
  if (!groupSeparator.empty() && groupSeparator != decimalSeparator &&
      text.find(groupSeparator) != std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::size_t end = text.size();
  while (end > i && IsBlank(text[end - 1])) --end;

  // Rewrite into the one shape std::from_chars reads, checking the grammar on
  // the way, so that from_chars never sees "inf", "nan" or hex.
  std::string plain;
  plain.reserve(end - i);
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  std::size_t digits = 0;
  bool separatorSeen = false;
  while (i < end) {
    if (IsDigit(text[i])) {
      plain += text[i++];
      ++digits;
    } else if (!separatorSeen && StartsWith(text, i, decimalSeparator)) {
      plain += '.';
      i += decimalSeparator.size();
      separatorSeen = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    std::size_t exponentDigits = 0;
    while (i < end && IsDigit(text[i])) {
      plain += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != end) return std::nullopt;

  double value = 0;
  const char* first = plain.data();
  const char* last = first + plain.size();
  const std::from_chars_result read =
      std::from_chars(first, last, value, std::chars_format::general);
  if (read.ec != std::errc() || read.ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string WithDecimalPoint(std::string_view text, std::string_view decimalSeparator) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (StartsWith(text, i, decimalSeparator)) {
      out += '.';
      i += decimalSeparator.size();
    } else {
      out += text[i] == ',' ? '.' : text[i];
      ++i;
    }
  }
  return out;
}

SeparatorNumbers::SeparatorNumbers(std::string decimalSeparator, std::string groupSeparator)
    : decimal_(std::move(decimalSeparator)), group_(std::move(groupSeparator)) {}

std::optional<double> SeparatorNumbers::ToDouble(const std::string& text) const {
  return ParseNumberText(text, decimal_, group_);
}

std::string SeparatorNumbers::FromDouble(double value) const {
  std::optional<std::string> text = FormatNumberText(value, decimal_);
  if (!text) throw Failure::Overflow();
  return *std::move(text);
}

}  // namespace quorvane::platform
