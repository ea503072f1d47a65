/*
 * Turns the bytes of Excellon drill files back into tools and hits. ReadEarlierSet lists a folder,
 * loads the files whose names fit the prefix and hands their bytes to ReadOurDrillText, which
 * splits them into lines, has ReadHeader settle the number format and reads the body with it. The
 * header must come first, because coordinates and tool sizes have no scale until the format is
 * known. The parsers refuse by return value, and one body line that doesn't fit rejects the whole
 * file, whose name then goes on the unreadable list.
 */
#include "export/earlier_set.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

#include "export/pair_file_names.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace {

// Digits the reader takes on either side of the point: beyond any format
// the writer offers, and short of what a 64-bit unit count holds.
constexpr std::int32_t kMostDigits = 6;

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool ParseDigits(std::string_view text, std::int64_t& value) {
  // std::from_chars would take a leading "-" by itself, so the digit test comes first. Leading
  // zeros pass: "0050" gives 50.
  if (!AllDigits(text)) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// An integer as a tool number or a leading-zeros-omitted coordinate is
// written: an optional "-", digits, no leading zero but for 0 itself.
bool ParseInteger(std::string_view text, std::int64_t& value) {
  const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (!AllDigits(digits) || (digits.size() > 1 && digits[0] == '0')) return false;
  // Parses text rather than digits so that the sign counts: "-12" gives -12, while "007" has
  // already been refused.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseSize(std::string_view text, double& value) {
  // Keeps out signs, exponents, "inf" and "nan", which std::from_chars can accept for a double. A
  // second point, as in "1.2.3", ends the number early and fails the end test below.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) {
    return false;
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// "2:5" of a ";FILE_FORMAT=" comment, or "00.0000" of a unit line.
bool ParseDigitPair(std::string_view text, char between, std::int32_t& integer,
                    std::int32_t& decimals, bool pattern) {
  const std::size_t at = text.find(between);
  if (at == std::string_view::npos) return false;
  const std::string_view a = text.substr(0, at);
  const std::string_view b = text.substr(at + 1);
  // A pattern is measured, not read: "000.000" gives 3 and 3 from its lengths. A second point
  // falls into b and fails the test for zeros.
  if (pattern) {
    if (a.empty() || b.empty() || a.find_first_not_of('0') != std::string_view::npos ||
        b.find_first_not_of('0') != std::string_view::npos) {
      return false;
    }
    integer = static_cast<std::int32_t>(a.size());
    decimals = static_cast<std::int32_t>(b.size());
  } else {
    std::int64_t i = 0;
    std::int64_t d = 0;
    if (a.size() != 1 || b.size() != 1 || !ParseDigits(a, i) || !ParseDigits(b, d)) return false;
    integer = static_cast<std::int32_t>(i);
    decimals = static_cast<std::int32_t>(d);
  }
  // Besides refusing a side with no digits, this bounds the powers of ten ParseCoordinate works
  // with: a width is at most 12 digits.
  return integer >= 1 && integer <= kMostDigits && decimals >= 1 && decimals <= kMostDigits;
}

// The header from the line after M48 on: comment lines, the unit line and
// "%". Sets at to the first body line.
std::optional<DrillFormat> ReadHeader(const std::vector<std::string_view>& lines, std::size_t& at) {
  std::optional<std::pair<std::int32_t, std::int32_t>> comment;
  constexpr std::string_view kFileFormat = ";FILE_FORMAT=";
  for (; at < lines.size() && lines[at].starts_with(";"); ++at) {
    if (!lines[at].starts_with(kFileFormat)) continue;
    std::int32_t i = 0;
    std::int32_t d = 0;
    if (!ParseDigitPair(lines[at].substr(kFileFormat.size()), ':', i, d, false)) {
      return std::nullopt;
    }
    // A repeated comment is fine if it says the same; two that differ leave the format undecided.
    if (comment && *comment != std::pair{i, d}) return std::nullopt;
    comment = std::pair{i, d};
  }
  // The line that ended the loop has to be the unit line, with "%" directly after it. The size
  // test also covers a header that runs out of lines.
  if (at + 1 >= lines.size() || lines[at + 1] != "%") return std::nullopt;
  std::vector<std::string_view> parts;
  for (std::string_view rest = lines[at];;) {
    const std::size_t comma = rest.find(',');
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  at += 2;
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  // METRIC and TZ assign nothing below, so they rely on the defaults of DrillFormat; changing
  // those would change how such files are read.
  DrillFormat format;
  if (parts[0] == "INCH") {
    format.units = DrillUnits::kInches;
    format.integerDigits = 2;
    format.decimalDigits = 4;
  } else if (parts[0] != "METRIC") {
    return std::nullopt;
  }
  // LZ means that leading zeros are kept, so the trailing ones are what the file omits.
  if (parts[1] == "LZ") {
    format.zeros = DrillZeros::kTrailingOmitted;
  } else if (parts[1] != "TZ") {
    return std::nullopt;
  }
  std::optional<std::pair<std::int32_t, std::int32_t>> pattern;
  if (parts.size() == 3) {
    std::int32_t i = 0;
    std::int32_t d = 0;
    if (!ParseDigitPair(parts[2], '.', i, d, true)) return std::nullopt;
    pattern = std::pair{i, d};
  }
  if (pattern && comment && *pattern != *comment) return std::nullopt;
  if (const auto digits = pattern ? pattern : comment) {
    format.integerDigits = digits->first;
    format.decimalDigits = digits->second;
  }
  return format;
}

std::int64_t PowerOfTen(std::int32_t n) {
  std::int64_t p = 1;
  for (std::int32_t i = 0; i < n; ++i) p *= 10;
  return p;
}

// A coordinate in whole units of the format's last digit. A number with a
// point is read as it says; without one, the zeros kept place its digits.
bool ParseCoordinate(std::string_view text, const DrillFormat& format, std::int64_t& units,
                     bool& point) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  const std::size_t dot = digits.find('.');
  std::int64_t magnitude = 0;
  if (dot != std::string_view::npos) {
    point = true;
    const std::string_view whole = digits.substr(0, dot);
    const std::string_view part = digits.substr(dot + 1);
    std::int64_t w = 0;
    std::int64_t p = 0;
    if (whole.size() > static_cast<std::size_t>(kMostDigits) ||
        part.size() > static_cast<std::size_t>(format.decimalDigits) ||
        (whole.empty() && part.empty()) || (!whole.empty() && !ParseDigits(whole, w)) ||
        (!part.empty() && !ParseDigits(part, p))) {
      return false;
    }
    // Cannot go negative, since part is no longer than decimalDigits. With three decimals, "-12.5"
    // has w 12, p 5 and shift 2: 12 * 1000 + 5 * 100 = 12500, negated at the end. Taking the sign
    // off first keeps it for "-0.5", whose whole part is 0.
    const auto shift = format.decimalDigits - static_cast<std::int32_t>(part.size());
    magnitude = w * PowerOfTen(format.decimalDigits) + p * PowerOfTen(shift);
  } else if (format.zeros == DrillZeros::kTrailingOmitted) {
    // Left-aligned: the digits start at the first integer digit.
    const std::int32_t width = format.integerDigits + format.decimalDigits;
    if (digits.size() > static_cast<std::size_t>(width) || !ParseDigits(digits, magnitude)) {
      return false;
    }
    // Puts back the omitted trailing zeros. In a 3.3 format "0125" is four of six digits, so 125 *
    // 100 = 12500 units, or 12.5.
    magnitude *= PowerOfTen(width - static_cast<std::int32_t>(digits.size()));
  } else {
    // With the trailing zeros kept, the last digit is already one unit, so the integer is the
    // answer; ParseInteger handles the sign itself.
    return ParseInteger(text, units);
  }
  units = negative ? -magnitude : magnitude;
  return true;
}

std::optional<std::string> FileBytes(const std::string& path) {
  // Binary mode leaves CR LF untouched, which ReadOurDrillText needs to find its lines.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(path, "rb"),
                                                       &std::fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  // fread returns 0 at the end and on an error alike; without this check a partly read file would
  // pass for a whole one.
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<WrittenFile> ReadOurDrillText(const std::string& bytes, std::string name) {
  // These are views into bytes, so whatever outlives the call has to be copied out, as sizeText
  // is.
  std::vector<std::string_view> lines;
  const std::string_view all(bytes);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find("\r\n", at);
    // Every line, the last included, must end in CR LF; a file cut off inside a line is refused
    // here.
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  if (lines.empty() || lines[0] != "M48" || lines.back() != "M30") return std::nullopt;
  std::size_t i = 1;
  const std::optional<DrillFormat> format = ReadHeader(lines, i);
  if (!format) return std::nullopt;
  WrittenFile file;
  file.name = std::move(name);
  file.format = *format;
  bool point = false;
  // Stops short of the final M30, checked above. An M30 any earlier starts with neither T nor X
  // and rejects the file.
  for (; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.starts_with("T")) {
      const std::size_t c = line.find('C');
      std::int64_t number = 0;
      WrittenTool tool;
      if (c == std::string_view::npos || !ParseInteger(line.substr(1, c - 1), number) ||
          number < 1 || !ParseSize(line.substr(c + 1), tool.size)) {
        return std::nullopt;
      }
      tool.number = static_cast<std::int32_t>(number);
      // Keeps the size as the file spells it, in the file's own unit, while the number is
      // converted next.
      tool.sizeText = std::string(line.substr(c + 1));
      tool.size *= MmPerFileUnit(file.format);
      file.tools.push_back(std::move(tool));
    } else if (line.starts_with("X")) {
      const std::size_t y = line.find('Y');
      WrittenHit hit;
      // A hit needs a tool line before it and both coordinates; an X line without Y is refused.
      if (file.tools.empty() || y == std::string_view::npos ||
          !ParseCoordinate(line.substr(1, y - 1), file.format, hit.x, point) ||
          !ParseCoordinate(line.substr(y + 1), file.format, hit.y, point)) {
        return std::nullopt;
      }
      // An index into file.tools, not the T number: hits after the second tool line get 1 even if
      // that line says T5.
      hit.tool = static_cast<std::int32_t>(file.tools.size() - 1);
      file.hits.push_back(hit);
    } else {
      return std::nullopt;
    }
  }
  // The writer's decimal points stand under a TZ line; they round sizes to
  // the format's decimals as every chosen format does.
  if (point && file.format.zeros == DrillZeros::kLeadingOmitted) {
    file.format.zeros = DrillZeros::kDecimalPoint;
  }
  return file;
}

EarlierSet ReadEarlierSet(const std::string& folder, const std::string& prefix) {
  EarlierSet set;
  std::vector<std::string> names =
      platform::FileNamesIn(folder).value_or(std::vector<std::string>{});
  // Sorting makes the order of both result lists independent of how the folder is listed.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!IsPrefixDrillFileName(name, prefix)) continue;
    const std::string path =
        platform::Utf8FromPath(platform::PathFromUtf8(folder) / platform::PathFromUtf8(name));
    const std::optional<std::string> bytes = FileBytes(path);
    // A file that cannot be loaded and one that cannot be understood end up alike. The name is
    // passed as a copy because the unreadable list may still need it.
    std::optional<WrittenFile> file = bytes ? ReadOurDrillText(*bytes, name) : std::nullopt;
    if (file) {
      set.files.push_back(std::move(*file));
    } else {
      set.unreadable.push_back(name);
    }
  }
  return set;
}

}  // namespace quorvane::exporting
