// Windows refuses some characters in a file name, drops a closing dot or
// blank (so the file made is not the one named), and opens the console,
// the printer or a serial port for a name whose part before the first dot
// is a device's, whatever the folder.

#include <algorithm>
#include <array>
#include <cctype>

#include <windows.h>

#include "platform/file_names.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

// COM and LPT with a superscript digit are devices too.
constexpr std::array<const char*, 30> kDevices = {
    "CON",       "PRN",       "AUX",       "NUL",       "COM1",      "COM2",
    "COM3",      "COM4",      "COM5",      "COM6",      "COM7",      "COM8",
    "COM9",      "LPT1",      "LPT2",      "LPT3",      "LPT4",      "LPT5",
    "LPT6",      "LPT7",      "LPT8",      "LPT9",      "CONIN$",    "CONOUT$",
    "COM\u00b9", "COM\u00b2", "COM\u00b3", "LPT\u00b9", "LPT\u00b2", "LPT\u00b3"};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::toupper(c) : c); });
  return text;
}

}  // namespace

std::optional<std::string> SystemFileNameRule(const std::string& name) {
  for (char c : name) {
    if (std::string("\\/:*?\"<>|").find(c) != std::string::npos) {
      return "on Windows may not contain '" + std::string(1, c) + "'";
    }
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return "on Windows may not end in a dot or a blank";
  }
  // Blanks before the dot do not count: "NUL .txt" is the device too.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  const std::string device = Upper(stem);
  if (std::find(kDevices.begin(), kDevices.end(), device) != kDevices.end()) {
    return "on Windows may not be a device's name, as '" + name + "' is (" + device + ")";
  }
  return std::nullopt;
}

bool SamePathText(const std::string& a, const std::string& b) {
  const std::wstring wa = WideFromUtf8(a);
  const std::wstring wb = WideFromUtf8(b);
  return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace quorvane::platform
