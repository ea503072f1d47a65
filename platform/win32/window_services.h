#pragma once
// What the native windows need of the system: message boxes owned by the
// window in front, the folder picker, the file manager, and the one message
// pump that gives the modeless dialogs their keyboard handling.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/file_manager.h"
#include "platform/services.h"

namespace quorvane::windows {

// MessageBoxW with OK, or OK and Cancel, owned by the window owner() names
// when the box is shown (the dialog in front may change between two boxes).
class WinMessages : public Messages {
 public:
  void SetOwner(std::function<HWND()> owner) { owner_ = std::move(owner); }
  bool AskOkCancel(const std::string& text) override;

 protected:
  // The same box whatever the severity: a box's look is no part of what it says.
  void Say(Severity severity, const std::string& text) override;

 private:
  std::function<HWND()> owner_;
};

// The title of every message box of the program.
inline constexpr const wchar_t* kMessageTitle = L"Quorvane";

// IFileOpenDialog choosing a folder, owned by owner and opened at
// startFolder when that names one. nullopt when the user cancelled; throws
// Failure when the picker cannot be shown.
std::optional<std::string> PickFolder(HWND owner, const std::string& title,
                                      const std::string& startFolder);

// The folder opened with ShellExecuteW, the folder text handed over as the
// file to open, never as part of a command line; an empty text opens the
// file manager on its own. A text that names no existing folder throws 53
// "File not found", as on Linux.
class ShellFileManager : public platform::FileManager {
 public:
  void OpenFolder(const std::string& folder) override;
};

// The modeless dialogs of the program, for the message pump; keys are the
// dialog's own shortcuts, tried before the dialog keys.
void AddDialog(HWND dialog, HACCEL keys = nullptr);
void RemoveDialog(HWND dialog);

// Handles one message as the dialogs expect (Tab, mnemonics, Enter, Escape).
void DispatchOne(MSG& message);

// Handles every message already waiting, without waiting for more. A quit
// request found there is put back for the main loop. false once it was seen.
bool DispatchPending();

}  // namespace quorvane::windows
