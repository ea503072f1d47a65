#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/command_line.h"

namespace {

using quorvane::platform::CommandLineOf;
using quorvane::platform::QuotedArgument;

// What the started program's runtime gets back, split by the system's own rule.
std::vector<std::wstring> SplitBySystem(const std::wstring& line) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> out(words, words + count);
  LocalFree(words);
  return out;
}

TEST(CommandLineOf, EveryWordComesBackAsItWasWhateverItHolds) {
  // The first word is a program path, as CreateProcessW is given it.
  const std::vector<std::wstring> words = {
      L"C:\\Program Files\\Quorvane\\quorvane-putback.exe",
      L"",
      L"plain",
      L"two words",
      L"C:\\Jobs\\Pr\u00fcfung \u20ac\\CAM\\",
      L"ends in two\\\\",
      L"a \"quoted\" word",
      L"\\\"",
      L"back\\\\slashes\\ inside",
      L"tab\there",
  };
  EXPECT_EQ(SplitBySystem(CommandLineOf(words)), words);
}

// cmd.exe reads its own switches before any argument rule: "/c" in quotes
// is no switch to it.
TEST(QuotedArgument, QuotesOnlyWhatNeedsItAndDoublesBackslashesOnlyBeforeAQuote) {
  EXPECT_EQ(QuotedArgument(L"/c"), L"/c");
  EXPECT_EQ(QuotedArgument(L"C:\\a\\"), L"C:\\a\\");
  EXPECT_EQ(QuotedArgument(L""), L"\"\"");
  EXPECT_EQ(QuotedArgument(L"C:\\a b\\"), L"\"C:\\a b\\\\\"");
  EXPECT_EQ(QuotedArgument(L"a\\\"b"), L"\"a\\\\\\\"b\"");
  EXPECT_EQ(QuotedArgument(L"a \\b"), L"\"a \\b\"");
}

}  // namespace
