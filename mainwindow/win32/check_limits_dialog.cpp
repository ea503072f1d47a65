/*
 * Runs a modal dialog that edits two texts on copies, so the caller's strings change only on OK.
 * EditCheckLimits passes the address of a Texts on its stack through DialogBoxParamW; Proc keeps
 * it in DWLP_USER, fills the boxes from it and writes them back on IDOK. The texts are not checked
 * as numbers here.
 */
#include "mainwindow/win32/check_limits_dialog.h"

#include "mainwindow/win32/ostrel_main_ids.h"
#include "platform/win32/text.h"

namespace quorvane::windows {
namespace {

struct Texts {
  std::string* minHoleSpacing;
  std::string* maxStack;
};

std::string ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // One extra character holds the terminator that GetWindowTextW writes: "0.25" needs 5, and the
  // resize below cuts it back to 4.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
  GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return platform::Utf8FromWide(text);
}

INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored first because WM_COMMAND brings no lParam of ours; the IDOK case finds the texts
    // through it.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const auto* texts = reinterpret_cast<const Texts*>(lParam);
    SetDlgItemTextW(dialog, IDC_txbMinHoleSpacing,
                    platform::WideFromUtf8(*texts->minHoleSpacing).c_str());
    SetDlgItemTextW(dialog, IDC_txbMaxStack, platform::WideFromUtf8(*texts->maxStack).c_str());
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* texts = reinterpret_cast<Texts*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (LOWORD(wParam)) {
    case IDOK:
      *texts->minHoleSpacing = ItemText(dialog, IDC_txbMinHoleSpacing);
      *texts->maxStack = ItemText(dialog, IDC_txbMaxStack);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool EditCheckLimits(HINSTANCE instance, HWND owner, std::string& minHoleSpacing,
                     std::string& maxStack) {
  std::string spacing = minHoleSpacing;
  std::string stack = maxStack;
  Texts texts{&spacing, &stack};
  const INT_PTR answer = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_dlgCheckLimits), owner,
                                         &Proc, reinterpret_cast<LPARAM>(&texts));
  // A dialog that could not be created also returns something other than IDOK, so it counts as
  // Cancel.
  if (answer != IDOK) return false;
  minHoleSpacing = spacing;
  maxStack = stack;
  return true;
}

}  // namespace quorvane::windows
