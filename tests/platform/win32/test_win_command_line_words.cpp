// The command line as quorvane-cli.exe reads it: the system's splitting, and
// the one mend for a folder that ends in a backslash before its quote.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include "platform/win32/console.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

std::vector<std::string> SystemWords(const std::wstring& line) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::string> result;
  for (int i = 1; i < count; ++i) result.push_back(Utf8FromWide(words[i]));
  LocalFree(words);
  return result;
}

using Words = std::vector<std::string>;

// The line of docs/windows.md, and the same folder last on the line.
TEST(CommandLine, AFolderEndingInABackslashBeforeItsQuoteEndsThere) {
  const std::pair<std::wstring, Words> cases[] = {
      {L"q.exe drill --folder \"C:\\Jobs\\Pr\u00fcfung \u20ac\\CAM\\\" --prefix Job-",
       {"drill", "--folder", "C:\\Jobs\\Pr\u00fcfung \u20ac\\CAM\\", "--prefix", "Job-"}},
      {L"q.exe drill --folder \"C:\\Jobs\\CAM\\\"", {"drill", "--folder", "C:\\Jobs\\CAM\\"}},
      {L"q.exe --folder \"\\\\server\\share\\\"\t--yes",
       {"--folder", "\\\\server\\share\\", "--yes"}},
      {L"\"C:\\Program Files\\q.exe\" --folder \"C:\\a b\\\" x", {"--folder", "C:\\a b\\", "x"}},
  };
  for (const auto& [line, words] : cases) {
    SCOPED_TRACE(Utf8FromWide(line));
    EXPECT_EQ(CommandLineWordsOf(line), words);
  }
}

// Every other line is split exactly as the system splits it.
TEST(CommandLine, AnyOtherLineIsTheSystemsWords) {
  const std::wstring lines[] = {
      L"q.exe drill --folder C:\\Jobs\\CAM\\ --prefix Job-",
      L"q.exe --folder \"C:\\Jobs\\CAM\" --prefix \"Job 1\"",
      L"q.exe --folder \"C:\\Jobs\\CAM\\\\\" --yes",
      L"q.exe --prefix a\\\"b --yes",
      L"q.exe --prefix \"a\\\"b\" --yes",
      L"q.exe --prefix \\\" --yes",
      L"q.exe \"\" x \"\"\"\" y",
      L"q.exe a\\\\b c\\d \"e\\\\\\\"f\"",
      L"\"C:\\Program Files\\q.exe\\\" drill",
      L"q.exe",
  };
  for (const std::wstring& line : lines) {
    SCOPED_TRACE(Utf8FromWide(line));
    EXPECT_EQ(CommandLineWordsOf(line), SystemWords(line));
  }
}

}  // namespace
}  // namespace quorvane::platform
