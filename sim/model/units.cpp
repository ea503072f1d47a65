#include "sim/model/units.h"

#include <array>
#include <cstddef>

#include "host/automation.h"

namespace quorvane::sim {

namespace {

// How to get from one scale to another: multiply or divide by an exact
// decimal factor. Dividing by 0.0254 rather than multiplying by its inverse
// keeps a millimetre value that is a whole number of mils exact.
struct Step {
  bool multiply;
  double factor;
};

constexpr std::size_t Index(FileUnits u) { return static_cast<std::size_t>(u); }

// Rows: from; columns: to; order Mils, Metric, Inches, Basic (the enum's).
// 1 mil = 0.0254 mm = 38100 basic units; 1 mm = 1,500,000 basic units.
constexpr std::array<std::array<Step, 4>, 4> kSteps = {{
    {{{true, 1}, {true, 0.0254}, {false, 1000}, {true, 38100}}},
    {{{false, 0.0254}, {true, 1}, {false, 25.4}, {true, 1500000}}},
    {{{true, 1000}, {true, 25.4}, {true, 1}, {true, 38100000}}},
    {{{false, 38100}, {false, 1500000}, {false, 38100000}, {true, 1}}},
}};

}  // namespace

double ConvertLength(double value, FileUnits from, FileUnits to) {
  if (from == to) return value;
  const Step& s = kSteps[Index(from)][Index(to)];
  return s.multiply ? value * s.factor : value / s.factor;
}

std::optional<FileUnits> UnitsFromName(std::string_view name) {
  if (name == "MILS") return FileUnits::Mils;
  if (name == "METRIC") return FileUnits::Metric;
  if (name == "INCHES") return FileUnits::Inches;
  if (name == "BASIC") return FileUnits::Basic;
  return std::nullopt;
}

std::string_view UnitsName(FileUnits units) {
  switch (units) {
    case FileUnits::Mils:
      return "MILS";
    case FileUnits::Metric:
      return "METRIC";
    case FileUnits::Inches:
      return "INCHES";
    case FileUnits::Basic:
      return "BASIC";
  }
  return "MILS";
}

std::optional<FileUnits> UnitsFromCode(std::int16_t code) {
  switch (code) {
    case host::units::kMils:
      return FileUnits::Mils;
    case host::units::kInches:
      return FileUnits::Inches;
    case host::units::kMillimetres:
      return FileUnits::Metric;
    default:
      return std::nullopt;
  }
}

std::int16_t UnitCode(FileUnits units) {
  switch (units) {
    case FileUnits::Inches:
      return host::units::kInches;
    case FileUnits::Metric:
      return host::units::kMillimetres;
    default:
      return host::units::kMils;
  }
}

std::optional<FileUnits> UnitsFromUnitsLine(std::int32_t value) {
  switch (value) {
    case 0:
      return FileUnits::Mils;
    case 1:
      return FileUnits::Metric;
    case 2:
      return FileUnits::Inches;
    default:
      return std::nullopt;
  }
}

std::int32_t UnitsLineValue(FileUnits units) {
  switch (units) {
    case FileUnits::Metric:
      return 1;
    case FileUnits::Inches:
      return 2;
    default:
      return 0;
  }
}

}  // namespace quorvane::sim
