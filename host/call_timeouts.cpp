#include "host/call_timeouts.h"

#include <charconv>
#include <cstdlib>

namespace quorvane::host {

CallTimeouts ParseCallTimeouts(std::string_view text, CallTimeouts base) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);

    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = entry.substr(0, eq);
    const std::string_view digits = entry.substr(eq + 1);
    int ms = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
    if (ec != std::errc() || end != digits.data() + digits.size() || ms <= 0) continue;
    if (name == "normal") base.normalMs = ms;
    if (name == "liveness") base.livenessMs = ms;
    if (name == "long") base.longMs = ms;
    if (name == "busy") base.busyMs = ms;
  }
  return base;
}

CallTimeouts CallTimeoutsFromEnvironment() {
  const char* text = std::getenv(kCallTimeoutsVariable);
  return text ? ParseCallTimeouts(text) : CallTimeouts{};
}

}  // namespace quorvane::host
