#include "settings/settings.h"

#include <algorithm>
#include <cctype>

#include "host/failure.h"
#include "platform/number_text.h"

namespace quorvane::settings {
namespace {

bool EqualsIgnoringCase(const std::string& text, const std::string& word) {
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// A store that runs on defaults says so once, whichever wrapper meets it first.
void PassOnNotice(const Services& services) {
  const std::string notice = services.store.TakeNotice();
  if (!notice.empty()) services.messages.Notice(notice);
}

// A number stored under one locale and read under another: the window of a
// comma locale stores "0,2", a command line in the C locale reads it. The
// locale's own reading comes first; then the other common separator, never
// with grouping, since the store never holds grouped numbers.
std::optional<double> StoredNumber(const LocaleNumbers& locale, const std::string& text) {
  if (const std::optional<double> value = locale.ToDouble(text)) return value;
  const std::string own = locale.DecimalSeparator();
  for (const char* other : {".", ","}) {
    if (own == other) continue;
    if (const auto value = platform::ParseNumberText(text, other, std::string_view())) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

void SavepaSetting(const Services& services, const std::string& key, const std::string& text) {
  try {
    services.store.Write(key, text);
  } catch (...) {
    // A value that cannot be kept is not worth interrupting the user for.
  }
  PassOnNotice(services);
}

std::string GetpaSetting(const Services& services, const std::string& key) {
  std::string text;
  try {
    text = services.store.Read(key).value_or(std::string());
  } catch (...) {
    services.messages.Show(ErrorText(CurrentFailure()) + " in function 'GetpaSetting'.");
  }
  PassOnNotice(services);
  return text;
}

void SavepaSettingDbl(const Services& services, const std::string& key, double value) {
  try {
    services.store.Write(key, services.locale.FromDouble(value));
  } catch (...) {
  }
  PassOnNotice(services);
}

double GetpaSettingDbl(const Services& services, const std::string& key) {
  bool unread = false;
  return GetpaSettingDbl(services, key, unread);
}

double GetpaSettingDbl(const Services& services, const std::string& key, bool& unread) {
  std::optional<std::string> text;
  unread = false;
  try {
    text = services.store.Read(key);
  } catch (...) {
    unread = true;
  }
  PassOnNotice(services);
  if (!text) return 0;
  unread = true;
  if (text->empty()) return 0;
  if (const std::optional<double> value = StoredNumber(services.locale, *text)) {
    unread = false;
    return *value;
  }
  services.messages.Notice("The setting '" + key + "' in '" + services.store.Location() +
                           "' is not a number; Quorvane uses 0.");
  return 0;
}

void SavepaSettingBool(const Services& services, const std::string& key, bool flag) {
  services.store.Write(key, flag ? "True" : "False");
  PassOnNotice(services);
}

bool GetpaSettingBool(const Services& services, const std::string& key) {
  const std::optional<std::string> text = services.store.Read(key);
  PassOnNotice(services);
  if (!text || text->empty()) return false;
  if (EqualsIgnoringCase(*text, "True")) return true;
  if (EqualsIgnoringCase(*text, "False")) return false;
  if (const std::optional<double> number = services.locale.ToDouble(*text)) return *number != 0;
  // Refusing to start over one hand-edited value would lock the user out of
  // the program; the value is named so that it can be put right.
  services.messages.Notice("The setting '" + key + "' in '" + services.store.Location() +
                           "' is not True or False; Quorvane uses False.");
  return false;
}

}  // namespace quorvane::settings
