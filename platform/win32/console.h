#pragma once
// The command line and the console of a Windows console program in UTF-8:
// main()'s argv is in the ANSI code page there and loses every letter outside
// it, and bytes written to a console are read in the console's code page.

#include <memory>
#include <string>
#include <vector>

namespace quorvane::platform {

// The words after the program's own name, split by the system's rules
// (CommandLineToArgvW) with one mend: a \" before a blank or the end of the
// line is a backslash that ends a folder, then the closing quote. The rules
// alone take it for a quote inside the word, so the documented
// --folder "C:\Jobs\CAM\" --prefix Job- would give one folder swallowing the
// rest of the line; no Windows name can hold a quote.
std::vector<std::string> CommandLineWords();
std::vector<std::string> CommandLineWordsOf(const std::wstring& commandLine);

// While the object lives, std::cout and std::cerr that go to a console write
// their UTF-8 text as UTF-16 (WriteConsoleW), so every letter shows as
// itself whatever the console's code page; output into a pipe or a file is
// passed on byte for byte, as on Linux.
class ConsoleStreams {
 public:
  ConsoleStreams();
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::platform
