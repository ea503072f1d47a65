#pragma once
// The option words of the subcommands. Values may start with "-" (a negative
// offset or size), so the word after a valued option is always its value;
// "--name=value" works too.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvane::cli {

struct OptionWords {
  std::set<std::string> valued;  // e.g. "--folder"
  std::set<std::string> flags;   // e.g. "--yes"
};

// Fills given (option name -> value; "" for a flag). False, with the reason
// in problem, on a usage error.
bool ParseOptionWords(const std::vector<std::string>& args, const OptionWords& words,
                      std::map<std::string, std::string>& given, std::string& problem);

// given's value for name, when it has one, into target.
void TakeValue(const std::map<std::string, std::string>& given, const char* name,
               std::optional<std::string>& target);

// "--help" or "-h" among args, where it is not the value of a valued option
// (a prefix may well be "-h").
bool WantsHelp(const std::vector<std::string>& args, const OptionWords& words);

}  // namespace quorvane::cli
