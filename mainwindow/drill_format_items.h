#pragma once
// Options > Drill file format as both windows show it: the submenu's
// caption and its three groups of choices, each item with the object name
// the tests find it by. One table, so that the Qt window and the native
// dialog cannot word or order them differently.

#include "export/drill_format.h"

namespace quorvane::mainwindow {

inline constexpr const char* kDrillFormatMenuName = "mnuDrillFormat";
inline constexpr const char* kDrillFormatMenuText = "Drill file &format";

struct DrillUnitsItem {
  exporting::DrillUnits units;
  const char* objectName;
  const char* caption;
};
inline constexpr DrillUnitsItem kDrillUnitsItems[] = {
    {exporting::DrillUnits::kMillimetres, "mnuUnitsMm", "&Millimetres"},
    {exporting::DrillUnits::kInches, "mnuUnitsInch", "&Inches"},
};

// The caption is the digits themselves; those of the other unit are shown
// disabled.
struct DrillDigitsItem {
  const char* digits;
  const char* objectName;
};
inline constexpr DrillDigitsItem kDrillDigitsItems[] = {
    {"3.3", "mnuDigits33"},
    {"4.3", "mnuDigits43"},
    {"2.4", "mnuDigits24"},
    {"2.5", "mnuDigits25"},
};

struct DrillZerosItem {
  exporting::DrillZeros zeros;
  const char* objectName;
  const char* caption;
};
inline constexpr DrillZerosItem kDrillZerosItems[] = {
    {exporting::DrillZeros::kLeadingOmitted, "mnuZerosLeading", "&Leading zeros omitted"},
    {exporting::DrillZeros::kTrailingOmitted, "mnuZerosTrailing", "&Trailing zeros omitted"},
    {exporting::DrillZeros::kDecimalPoint, "mnuZerosDecimal", "&Decimal point"},
};

// Whether the item of digits is the format's, and whether it can be chosen
// in the format's unit.
inline bool DigitsChecked(const exporting::DrillFormat& format, const char* digits) {
  return exporting::DigitsWord(format) == digits;
}
inline bool DigitsEnabled(const exporting::DrillFormat& format, const char* digits) {
  return exporting::UnitsOfDigits(digits) == format.units;
}

}  // namespace quorvane::mainwindow
