// The command line split by the system, after the one mend that
// console.h describes: only a \" that the rules would read as a quote
// inside a quoted word, and that is followed by a blank or the line's end,
// gets a second backslash, which makes it a backslash and the closing quote.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/win32/console.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Where the program's name ends: it knows no escapes, only quotes.
std::size_t ProgramNameEnd(const std::wstring& line) {
  if (!line.empty() && line.front() == L'"') {
    const std::size_t close = line.find(L'"', 1);
    return close == std::wstring::npos ? line.size() : close + 1;
  }
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return end;
}

std::wstring MendClosingBackslashQuotes(const std::wstring& line) {
  const std::size_t nameEnd = ProgramNameEnd(line);
  std::wstring mended = line.substr(0, nameEnd);
  bool quoted = false;
  std::size_t backslashes = 0;
  for (std::size_t i = nameEnd; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L'"') {
      if (backslashes % 2 == 0) {
        quoted = !quoted;
      } else if (quoted && (i + 1 == line.size() || IsBlank(line[i + 1]))) {
        mended += L'\\';
        quoted = false;
      }
    }
    backslashes = c == L'\\' ? backslashes + 1 : 0;
    mended += c;
  }
  return mended;
}

}  // namespace

std::vector<std::string> CommandLineWordsOf(const std::wstring& commandLine) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(MendClosingBackslashQuotes(commandLine).c_str(), &count);
  std::vector<std::string> result;
  if (!words) return result;
  for (int i = 1; i < count; ++i) result.push_back(Utf8FromWide(words[i]));
  LocalFree(words);
  return result;
}

std::vector<std::string> CommandLineWords() { return CommandLineWordsOf(GetCommandLineW()); }

}  // namespace quorvane::platform
