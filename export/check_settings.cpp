#include "export/check_settings.h"

#include <cmath>

#include "settings/keys.h"
#include "settings/settings.h"

namespace quorvane::exporting {
namespace {

bool Stored(const Services& services, const char* key) {
  try {
    const std::optional<std::string> text = services.store.Read(key);
    return text.has_value() && !text->empty();
  } catch (...) {
    return false;
  }
}

}  // namespace

CheckLimits StoredCheckLimits(const Services& services) {
  CheckLimits limits;
  if (Stored(services, settings::keys::kMinholespacing)) {
    const double spacing = settings::GetpaSettingDbl(services, settings::keys::kMinholespacing);
    limits.minHoleSpacing = spacing >= 0 ? spacing : kDefaultMinHoleSpacing;
  }
  const double stack = settings::GetpaSettingDbl(services, settings::keys::kMaxstack);
  limits.maxStack = stack >= 0 && stack <= 32767 && stack == std::floor(stack)
                        ? static_cast<std::int32_t>(stack)
                        : 0;
  return limits;
}

void StoreMinHoleSpacing(const Services& services, double millimetres) {
  settings::SavepaSettingDbl(services, settings::keys::kMinholespacing, millimetres);
}

void StoreMaxStack(const Services& services, std::int32_t depth) {
  settings::SavepaSettingDbl(services, settings::keys::kMaxstack, depth);
}

std::optional<double> MinHoleSpacingValue(const LocaleNumbers& locale, const std::string& text) {
  const std::optional<double> value = locale.ToDouble(text);
  if (!value || !(*value >= 0) || !std::isfinite(*value)) return std::nullopt;
  return *value;
}

std::optional<std::int32_t> MaxStackValue(const LocaleNumbers& locale, const std::string& text) {
  const std::optional<double> value = locale.ToDouble(text);
  if (!value || !(*value >= 0) || *value > 32767 || *value != std::floor(*value)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

std::string MinHoleSpacingText(const LocaleNumbers& locale, double millimetres) {
  return locale.FromDouble(millimetres);
}

std::string MaxStackText(std::int32_t depth) { return std::to_string(depth); }

}  // namespace quorvane::exporting
