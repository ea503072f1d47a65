#pragma once
// Lengths of a board file and of the design's current unit. The file keeps
// its numbers in the units of its header; the design hands them out in the
// unit the caller has chosen, converted afresh at every read.

#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/model/board.h"

namespace quorvane::sim {

// value given in `from` expressed in `to`, one multiplication or division in
// double arithmetic by the exact factor between the two.
double ConvertLength(double value, FileUnits from, FileUnits to);

// The header's units word ("MILS", "METRIC", "INCHES", "BASIC").
std::optional<FileUnits> UnitsFromName(std::string_view name);
std::string_view UnitsName(FileUnits units);

// The design's `unit` codes: 2 mils, 3 inches, 4 millimetres. A design unit is
// one of the file unit scales, never BASIC.
std::optional<FileUnits> UnitsFromCode(std::int16_t code);
std::int16_t UnitCode(FileUnits units);

// The *PCB* section's `UNITS n` line, the unit a design was saved in and opens
// in: 0 mils, 1 metric, 2 inches (the file's own comment on that line says so).
// It numbers the units unlike the automation's codes above.
std::optional<FileUnits> UnitsFromUnitsLine(std::int32_t value);
std::int32_t UnitsLineValue(FileUnits units);

}  // namespace quorvane::sim
