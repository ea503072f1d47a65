/*
 * Turns a drill format into three stored words and back, for units, digits and zeros, with the
 * word functions of drill_format.h doing the conversion both ways.
 */
#include "export/drill_format_setting.h"

#include "settings/keys.h"
#include "settings/settings.h"

namespace quorvane::exporting {

DrillFormat ReadStoredDrillFormat(const Services& services) {
  DrillFormat format;
  if (const auto units =
          UnitsFromWord(settings::GetpaSetting(services, settings::keys::kDrillunits))) {
    format.units = *units;
  }
  // The unit has to be set before this, because the digits are checked against format.units: "2.4"
  // stored beside "mm" is refused and becomes 3.3.
  if (!SetDigits(format, settings::GetpaSetting(services, settings::keys::kDrilldigits))) {
    SetDefaultDigits(format);
  }
  if (const auto zeros =
          ZerosFromWord(settings::GetpaSetting(services, settings::keys::kDrillzeros))) {
    format.zeros = *zeros;
  }
  return format;
}

void StoreDrillFormat(const Services& services, const DrillFormat& format) {
  settings::SavepaSetting(services, settings::keys::kDrillunits, UnitsWord(format.units));
  settings::SavepaSetting(services, settings::keys::kDrilldigits, DigitsWord(format));
  settings::SavepaSetting(services, settings::keys::kDrillzeros, ZerosWord(format.zeros));
}

}  // namespace quorvane::exporting
