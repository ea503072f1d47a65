#pragma once
// Every drill file format a run can be asked for, for the suites that go
// through all of them.

#include <vector>

#include "export/drill_format.h"

namespace quorvane::testsupport {

// Every choice of units, digits and zeros, millimetres first.
inline std::vector<exporting::DrillFormat> AllDrillFormats() {
  using namespace exporting;
  std::vector<DrillFormat> formats;
  for (const DrillUnits units : {DrillUnits::kMillimetres, DrillUnits::kInches}) {
    const auto& digits = units == DrillUnits::kInches ? kInchDigits : kMillimetreDigits;
    for (const char* d : digits) {
      for (const DrillZeros zeros :
           {DrillZeros::kLeadingOmitted, DrillZeros::kTrailingOmitted, DrillZeros::kDecimalPoint}) {
        DrillFormat f;
        f.units = units;
        SetDigits(f, d);
        f.zeros = zeros;
        formats.push_back(f);
      }
    }
  }
  return formats;
}

}  // namespace quorvane::testsupport
