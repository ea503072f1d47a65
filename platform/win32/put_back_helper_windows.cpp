#include <windows.h>

#include <string>

#include "platform/put_back_helper.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

// One argument as the C runtime of the helper splits its command line:
// quoted, with backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& text) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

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
  std::wstring line = Quoted(program) + L" " + Quoted(WideFromUtf8(journalFolder)) + L" " +
                      Quoted(WideFromUtf8(editor));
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
