#pragma once
// The number format of the drill files. The default is the one the program
// has always written (metric, 3.3, leading zeros omitted) and stays byte for
// byte what it was; the other choices are for board makers whose machines
// want inches, more integer digits or explicit decimal points. Every number
// a drill file holds is made by the two functions here, so that the report,
// the maps and any check of the files read back exactly what was written.

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::exporting {

enum class DrillUnits : std::uint8_t { kMillimetres, kInches };

enum class DrillZeros : std::uint8_t {
  kLeadingOmitted,   // right-aligned integers, header "TZ"
  kTrailingOmitted,  // left-aligned to the integer digits, header "LZ"
  kDecimalPoint,     // every number carries its "."
};

struct DrillFormat {
  DrillUnits units = DrillUnits::kMillimetres;
  // 3 or 4 for millimetres, always 2 for inches.
  std::int32_t integerDigits = 3;
  // 3 for millimetres; 4 or 5 for inches.
  std::int32_t decimalDigits = 3;
  DrillZeros zeros = DrillZeros::kLeadingOmitted;

  bool operator==(const DrillFormat&) const = default;
};

// True for the format the program has always written.
bool IsDefaultFormat(const DrillFormat& format);

// The digit choices of each unit, the first being the unit's default.
inline constexpr const char* kMillimetreDigits[] = {"3.3", "4.3"};
inline constexpr const char* kInchDigits[] = {"2.4", "2.5"};

// The words of the settings and the command line, each choice one word:
// "mm" / "inch"; "3.3", "4.3", "2.4", "2.5"; "leading-omitted",
// "trailing-omitted", "decimal-point".
const char* UnitsWord(DrillUnits units);
const char* ZerosWord(DrillZeros zeros);
std::string DigitsWord(const DrillFormat& format);
std::optional<DrillUnits> UnitsFromWord(const std::string& word);
std::optional<DrillZeros> ZerosFromWord(const std::string& word);
// Takes the digits of word for the format's unit; false, leaving them, when
// the unit has no such choice.
bool SetDigits(DrillFormat& format, const std::string& word);
// The unit whose choice word is: "2.4" is inch, "3.3" millimetres.
std::optional<DrillUnits> UnitsOfDigits(const std::string& word);
// The unit's first digits.
void SetDefaultDigits(DrillFormat& format);

// "3.3 metric, absolute, leading zeros omitted", as the main window's output
// line names the format after "Output: ".
std::string FormatDescription(const DrillFormat& format);

// The main window's output line: "Output: " and the description, which
// for the default format is the line the window has always shown.
std::string OutputLineText(const DrillFormat& format);

// The unit of every size and coordinate of the files: "mm" or "in".
const char* UnitSymbol(const DrillFormat& format);

// The lines between M48 (and the attributes) and "%", each ended by CR LF:
// "METRIC,TZ" for the default.
std::string FormatHeaderLines(const DrillFormat& format);

// A coordinate v in millimetres as the file holds it: in the format's unit,
// floor(u * 10^decimals + 0.0005) whole units of the last digit. Throws
// Failure 6 "Overflow" when that does not fit a 64-bit integer, or, for a
// chosen format, its digits.
std::int64_t FileCoordinateUnits(double v, const DrillFormat& format);

// n whole units of the last digit as a hit line writes them, by the zeros
// choice: "10000", "0001", "1.0000".
std::string UnitsText(std::int64_t n, const DrillFormat& format);

// UnitsText(FileCoordinateUnits(v)): the text of a coordinate.
std::string CoordinateText(double v, const DrillFormat& format = {});

// What one unit of the last digit is worth: 10^decimals of them make the
// format's unit, which is MmPerFileUnit millimetres (1, or 25.4 for inches).
double UnitsPerFileUnit(const DrillFormat& format);
double MmPerFileUnit(const DrillFormat& format);

// n units of the last digit in millimetres, divided and then scaled, so that
// 25400 units of the default are 25.4 exactly as printed.
double UnitsMm(std::int64_t n, const DrillFormat& format);

// The coordinate of v as a reader takes it back from the file, in
// millimetres: what a drawing at board scale must put the hit's symbol on.
double FileCoordinateMm(double v, const DrillFormat& format);

// A chosen format's tool size: in its unit, rounded to its decimals, with
// a "." and at least one decimal ("1.0", "0.0079"). The default format's
// tool sizes are DoubleToString's, made by the writer.
std::string ChosenToolSizeText(double sizeMm, const DrillFormat& format);

}  // namespace quorvane::exporting
