#include <windows.h>

#include <string>

#include "platform/put_back_helper.h"
#include "platform/win32/command_line.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

}  // namespace

bool StartPutBackHelper(const std::string& journalFolder, const std::string& editor) {
  const std::wstring program = ProgramFolder() + WideFromUtf8(kPutBackHelperName) + L".exe";
  std::wstring line = CommandLineOf({program, WideFromUtf8(journalFolder), WideFromUtf8(editor)});
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // No handles of ours and no console: it outlives this process and holds
  // nothing of it open.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                      &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace quorvane::platform
