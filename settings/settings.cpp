#include "settings/settings.h"

#include <algorithm>
#include <cctype>

#include "host/failure.h"

namespace quorvane::settings {
namespace {

bool EqualsIgnoringCase(const std::string& text, const std::string& word) {
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

void SavepaSetting(const Services& services, const std::string& key, const std::string& text) {
  try {
    services.store.Write(key, text);
  } catch (...) {
    // A value that cannot be kept is not worth interrupting the user for.
  }
}

std::string GetpaSetting(const Services& services, const std::string& key) {
  try {
    return services.store.Read(key).value_or(std::string());
  } catch (...) {
    services.messages.Show(ErrorText(CurrentFailure()) + " in function 'GetpaSetting'.");
    return std::string();
  }
}

void SavepaSettingDbl(const Services& services, const std::string& key, double value) {
  try {
    services.store.Write(key, services.locale.FromDouble(value));
  } catch (...) {
  }
}

double GetpaSettingDbl(const Services& services, const std::string& key) {
  try {
    const std::optional<std::string> text = services.store.Read(key);
    if (!text || text->empty()) return 0;
    return services.locale.ToDouble(*text).value_or(0);
  } catch (...) {
    return 0;
  }
}

void SavepaSettingBool(const Services& services, const std::string& key, bool flag) {
  services.store.Write(key, flag ? "True" : "False");
}

bool GetpaSettingBool(const Services& services, const std::string& key) {
  const std::optional<std::string> text = services.store.Read(key);
  if (!text || text->empty()) return false;
  if (EqualsIgnoringCase(*text, "True")) return true;
  if (EqualsIgnoringCase(*text, "False")) return false;
  if (const std::optional<double> number = services.locale.ToDouble(*text)) return *number != 0;
  throw Failure::TypeMismatch();
}

}  // namespace quorvane::settings
