#pragma once
// The typed wrappers around the per-user store: the only way in or out of it.
// Every value is kept as text; numbers travel in the user's locale, booleans
// as "True"/"False". Nothing is cached: each call goes to the store. A store
// that runs on defaults (TakeNotice) is reported once, by whichever wrapper
// meets it first.

#include <string>

#include "platform/services.h"

namespace quorvane::settings {

// Store failures are swallowed: the value is then simply not kept.
void SavepaSetting(const Services& services, const std::string& key, const std::string& text);
// Absent key: "". A failure is reported ("... in function 'GetpaSetting'.") and gives "".
std::string GetpaSetting(const Services& services, const std::string& key);

// Locale text, up to 15 significant digits, no digit grouping. Failures are swallowed.
void SavepaSettingDbl(const Services& services, const std::string& key, double value);
// Read in the locale's form and, failing that, with the other common decimal
// separator ("," or "."), never grouped: a number stored under another
// locale keeps its value. Absent, empty or failing: 0, without a message;
// a text that reads neither way is reported with its key and store and
// reads as 0.
double GetpaSettingDbl(const Services& services, const std::string& key);
// The same; unread tells whether the key holds a text that gave no number
// (empty, not a number, or a store that failed), which a caller must not
// overwrite with the 0 it read unless the user gave another value.
double GetpaSettingDbl(const Services& services, const std::string& key, bool& unread);

// Store failures reach the caller.
void SavepaSettingBool(const Services& services, const std::string& key, bool flag);
// Absent or empty: false; "True"/"False" in any letter case; a number is true
// when not zero. Any other text is reported with its key and store and reads
// as false; store failures reach the caller.
bool GetpaSettingBool(const Services& services, const std::string& key);

}  // namespace quorvane::settings
