#pragma once
// Command lines for the programs this one starts: the put back helper, and
// the test suites' children.

#include <string>
#include <vector>

namespace quorvane::platform {

// One word as the C runtime and CommandLineToArgvW split it back out. A word
// with no blank, tab or quote (and not empty) stays as it is, which cmd.exe
// needs of its own switches ("/c"); any other goes in double quotes, a quote
// inside escaped and backslashes doubled only where they come before a
// quote (the closing one included), since elsewhere they are literal.
std::wstring QuotedArgument(const std::wstring& word);

// The words joined by blanks, each quoted as above.
std::wstring CommandLineOf(const std::vector<std::wstring>& words);

}  // namespace quorvane::platform
