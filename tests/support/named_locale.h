#pragma once
// The platform's own locale numbers of a named locale, for tests that run
// the core through real locales on both platforms: Qt's locale data on
// Linux, the system's (GetLocaleInfoEx) on Windows.

#include <string>

#include "platform/number_text.h"

namespace quorvane::testsupport {

// name as "de_DE", "ar_EG"; "C" is the neutral locale. Both platforms'
// adapters are the shared number text over the locale's separators, so the
// result is a value that can be copied and assigned. Throws
// std::invalid_argument for a name the platform does not know.
platform::SeparatorNumbers NamedLocale(const std::string& name);

}  // namespace quorvane::testsupport
