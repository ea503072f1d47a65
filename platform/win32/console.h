#pragma once
// The command line and the console of a Windows console program in UTF-8:
// main()'s argv is in the ANSI code page there and loses every letter outside
// it, and bytes written to a console are read in the console's code page.

#include <memory>
#include <string>
#include <vector>

namespace quorvane::platform {

// The words after the program's own name.
std::vector<std::string> CommandLineWords();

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
