#pragma once
// The command line of a Windows console program as UTF-8: main()'s argv is
// in the ANSI code page there and loses every letter outside it.

#include <string>
#include <vector>

namespace quorvane::platform {

// The words after the program's own name.
std::vector<std::string> CommandLineWords();

// Console output in UTF-8, so the messages' non-ASCII letters show as such;
// output into a pipe or a file is passed on byte for byte either way.
void UseUtf8Console();

}  // namespace quorvane::platform
