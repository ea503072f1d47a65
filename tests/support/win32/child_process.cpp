#include "tests/support/win32/child_process.h"

#include <windows.h>

#include <sstream>
#include <thread>
#include <vector>

#include "platform/win32/command_line.h"
#include "platform/win32/text.h"

namespace quorvane::testsupport {
namespace {

std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

}  // namespace

Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                    unsigned timeoutMs) {
  std::vector<std::wstring> words = {platform::WideFromUtf8(program)};
  for (const std::string& arg : args) words.push_back(platform::WideFromUtf8(arg));
  return RunCommandLine(platform::Utf8FromWide(platform::CommandLineOf(words)), timeoutMs);
}

Finished RunCommandLine(const std::string& line, unsigned timeoutMs,
                        const std::string& workingFolder) {
  std::wstring commandLine = platform::WideFromUtf8(line);
  const std::wstring folder = platform::WideFromUtf8(workingFolder);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  CreatePipe(&outRead, &outWrite, &inherit, 0);
  CreatePipe(&errRead, &errWrite, &inherit, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  Finished finished;
  const BOOL started =
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    finished.err = "CreateProcessW failed: " + std::to_string(GetLastError());
    return finished;
  }
  // Both pipes drained at once, so that a full one cannot stall the child.
  std::thread errReader([&] { finished.err = ReadAll(errRead); });
  std::string out;
  std::thread outReader([&] { out = ReadAll(outRead); });
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    finished.exitCode = static_cast<int>(code);
  } else {
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  outReader.join();
  errReader.join();
  finished.out = out;
  CloseHandle(outRead);
  CloseHandle(errRead);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return finished;
}

std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string ThisProgramFolder() {
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring folder(path);
  return platform::Utf8FromWide(folder.substr(0, folder.find_last_of(L"\\/")));
}

}  // namespace quorvane::testsupport
