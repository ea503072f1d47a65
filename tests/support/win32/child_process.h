#pragma once
// A program run the way a script on Windows runs it: a command line of
// wide words, its two output streams apart, its exit code.

#include <string>
#include <vector>

namespace quorvane::testsupport {

struct Finished {
  int exitCode = -1;  // -1: did not end within the time limit (then killed)
  std::string out;
  std::string err;
};

// program and args in UTF-8, quoted for the command line as needed.
Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                    unsigned timeoutMs = 60000);

// line exactly as given (UTF-8), for the program it names, started in
// workingFolder when one is given: what a console or a script runs.
Finished RunCommandLine(const std::string& line, unsigned timeoutMs = 60000,
                        const std::string& workingFolder = {});

// A program's output line by line, without the CR of a CR LF line end.
std::vector<std::string> OutputLines(const std::string& text);

// The folder of the running test program, without a trailing separator.
std::string ThisProgramFolder();

}  // namespace quorvane::testsupport
