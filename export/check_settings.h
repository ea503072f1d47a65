#pragma once
// The drill checks' two limits as the user keeps them: stored per user,
// shown as texts in the locale, read back and refused like the size limit.

#include <cstdint>
#include <optional>
#include <string>

#include "export/drill_checks.h"
#include "platform/services.h"

namespace quorvane::exporting {

inline constexpr const char* kMinHoleSpacingText =
    "The value for 'Minimum hole spacing' must be numeric and not negative.";
inline constexpr const char* kMaxStackText =
    "The value for 'Maximum stack' must be a whole number and not negative.";

// The stored limits; an absent spacing is the default 0.15 mm, an absent
// stack limit 0 (none named).
CheckLimits StoredCheckLimits(const Services& services);
void StoreMinHoleSpacing(const Services& services, double millimetres);
void StoreMaxStack(const Services& services, std::int32_t depth);

// A text as the locale reads numbers: the spacing not negative, the stack
// limit a whole number from 0 to 32767. nullopt when the text is neither.
std::optional<double> MinHoleSpacingValue(const LocaleNumbers& locale, const std::string& text);
std::optional<std::int32_t> MaxStackValue(const LocaleNumbers& locale, const std::string& text);

// The texts a window's fields and a run's inputs start from.
std::string MinHoleSpacingText(const LocaleNumbers& locale, double millimetres);
std::string MaxStackText(std::int32_t depth);

}  // namespace quorvane::exporting
