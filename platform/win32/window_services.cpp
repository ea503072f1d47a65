#include "platform/win32/window_services.h"

#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "host/failure.h"
#include "platform/win32/text.h"

namespace quorvane::windows {
namespace {

std::vector<HWND>& Dialogs() {
  static std::vector<HWND> dialogs;
  return dialogs;
}

std::map<HWND, HACCEL>& Shortcuts() {
  static std::map<HWND, HACCEL> shortcuts;
  return shortcuts;
}

int Box(HWND owner, const std::string& text, UINT buttons) {
  return MessageBoxW(owner, platform::WideFromUtf8(text).c_str(), kMessageTitle,
                     buttons | MB_TASKMODAL);
}

// Releases a COM interface when it goes.
template <typename T>
class Com {
 public:
  ~Com() {
    if (p) p->Release();
  }
  T* p = nullptr;
};

Failure PickerFailure() { return Failure(err::kInvalidCall, "Invalid procedure call or argument"); }

}  // namespace

void WinMessages::Say(Severity, const std::string& text) {
  Box(owner_ ? owner_() : nullptr, text, MB_OK);
}

bool WinMessages::AskOkCancel(const std::string& text) {
  return Box(owner_ ? owner_() : nullptr, text, MB_OKCANCEL) == IDOK;
}

std::optional<std::string> PickFolder(HWND owner, const std::string& title,
                                      const std::string& startFolder) {
  Com<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog.p)))) {
    throw PickerFailure();
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.p->GetOptions(&options);
  dialog.p->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
  dialog.p->SetTitle(platform::WideFromUtf8(title).c_str());
  if (!startFolder.empty()) {
    // A start folder that names nothing leaves the picker where it opens.
    Com<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(platform::WideFromUtf8(startFolder).c_str(), nullptr,
                                              IID_PPV_ARGS(&start.p)))) {
      dialog.p->SetFolder(start.p);
    }
  }
  const HRESULT shown = dialog.p->Show(owner);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  if (FAILED(shown)) throw PickerFailure();
  Com<IShellItem> chosen;
  if (FAILED(dialog.p->GetResult(&chosen.p))) throw PickerFailure();
  PWSTR path = nullptr;
  if (FAILED(chosen.p->GetDisplayName(SIGDN_FILESYSPATH, &path))) throw PickerFailure();
  std::string result = platform::Utf8FromWide(path);
  CoTaskMemFree(path);
  return result;
}

void ShellFileManager::OpenFolder(const std::string& folder) {
  const std::wstring wide = platform::WideFromUtf8(folder);
  // Only a folder that exists reaches the shell: any other text (a program,
  // a document, an address) is not the shell's to open from this button.
  if (!folder.empty()) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      throw Failure(err::kFileNotFound, "File not found");
    }
  }
  const HINSTANCE started =
      folder.empty()
          ? ShellExecuteW(nullptr, L"open", L"explorer.exe", nullptr, nullptr, SW_SHOWNORMAL)
          : ShellExecuteW(nullptr, L"explore", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW reports success as a value above 32.
  if (reinterpret_cast<INT_PTR>(started) <= 32) {
    throw Failure(err::kFileNotFound, "File not found");
  }
}

void AddDialog(HWND dialog, HACCEL keys) {
  Dialogs().push_back(dialog);
  if (keys) Shortcuts()[dialog] = keys;
}

void RemoveDialog(HWND dialog) {
  std::vector<HWND>& dialogs = Dialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
  Shortcuts().erase(dialog);
}

void DispatchOne(MSG& message) {
  // Copies: a key handled here may close a dialog, which leaves the lists.
  const std::vector<HWND> dialogs = Dialogs();
  const std::map<HWND, HACCEL> shortcuts = Shortcuts();
  for (const auto& [dialog, keys] : shortcuts) {
    if ((message.hwnd == dialog || IsChild(dialog, message.hwnd)) &&
        TranslateAcceleratorW(dialog, keys, &message)) {
      return;
    }
  }
  for (HWND dialog : dialogs) {
    if (IsDialogMessageW(dialog, &message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool DispatchPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    DispatchOne(message);
  }
  return true;
}

}  // namespace quorvane::windows
