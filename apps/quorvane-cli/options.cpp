#include "apps/quorvane-cli/options.h"

#include <optional>

namespace quorvane::cli {

bool ParseOptionWords(const std::vector<std::string>& args, const OptionWords& words,
                      std::map<std::string, std::string>& given, std::string& problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = name.find('=');
        name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    if (words.flags.count(name)) {
      if (inlineValue) {
        problem = "option " + name + " takes no value";
        return false;
      }
      given[name] = std::string();
    } else if (words.valued.count(name)) {
      if (inlineValue) {
        given[name] = *inlineValue;
      } else if (i + 1 < args.size()) {
        given[name] = args[++i];
      } else {
        problem = "option " + name + " needs a value";
        return false;
      }
    } else {
      problem = "unknown argument '" + args[i] + "'";
      return false;
    }
  }
  return true;
}

bool WantsHelp(const std::vector<std::string>& args, const OptionWords& words) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") return true;
    if (words.valued.count(args[i])) ++i;
  }
  return false;
}

void TakeValue(const std::map<std::string, std::string>& given, const char* name,
               std::optional<std::string>& target) {
  if (const auto it = given.find(name); it != given.end()) target = it->second;
}

}  // namespace quorvane::cli
