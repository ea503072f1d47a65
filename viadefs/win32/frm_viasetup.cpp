/*
 * Puts the shared via setup handlers behind a modeless Win32 dialog. Notifications from the
 * controls go through Proc, Handle and Command to the handlers, which read and change the controls
 * through the view methods at the end. Those setters can run a handler again before they return,
 * so the form's loading flag matters here too. hwnd_ is set during WM_INITDIALOG and cleared
 * before the window is destroyed; while it is null, later messages are not handled.
 */
#include "viadefs/win32/frm_viasetup.h"

#include "host/busy_wait.h"
#include "platform/win32/text.h"
#include "platform/win32/window_chrome.h"
#include "platform/win32/window_services.h"
#include "viadefs/win32/frm_viasetup_ids.h"

namespace quorvane::windows {
namespace {

// txbTop(0) to txbTop(3) are consecutive identifiers.
int SizeBoxId(int index) { return IDC_txbTop_0 + index; }

// While a button's handler waits for a busy editor the note line says so,
// as the main window's status line does, drawn at once since the wait holds
// the thread; the layer note is back once the handler is done. (The load
// runs before the dialog is shown: the main window says it then.)
class BusyNote {
 public:
  BusyNote(HWND dialog, const std::string& note)
      : dialog_(dialog), note_(note), scope_([this](const std::string& text) { Show(text); }) {}
  ~BusyNote() {
    // Runs before scope_ is destroyed, so shown() can still be asked. The line is left alone if no
    // busy text was put there.
    if (scope_.shown()) Show(note_);
  }
  // The callback in scope_ captures this, so a copy would keep writing through the original
  // object.
  BusyNote(const BusyNote&) = delete;
  BusyNote& operator=(const BusyNote&) = delete;

 private:
  void Show(const std::string& text) {
    HWND label = GetDlgItem(dialog_, IDC_lblNote);
    SetWindowTextW(label, platform::WideFromUtf8(text).c_str());
    UpdateWindow(label);
  }

  HWND dialog_;
  // A reference, so the note put back is the one Regenerate has just written, not the one from
  // before the wait.
  const std::string& note_;
  // Declared last so that the members its callback uses exist before it and outlive it.
  host::BusyNoticeScope scope_;
};

}  // namespace

ViaSetupDialog::ViaSetupDialog(HINSTANCE instance, viadefs::MainWindowLink& link,
                               host::HostState& host, const Services& services,
                               const std::string& scratchFolder)
    : link_(link), form_{*this, host, services, scratchFolder, {}} {
  // WM_INITDIALOG arrives during this call and fills hwnd_ from the pointer passed here, so the
  // return value is not needed. hwnd_ still null afterwards means that no dialog was created.
  CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_frmViasetup), nullptr, &ViaSetupDialog::Proc,
                     reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return;
  AddDialog(hwnd_);
  SetProgramIcon(hwnd_, instance);
}

ViaSetupDialog::~ViaSetupDialog() {
  // Does nothing after CloseDialog, which has cleared hwnd_ already. Unlike CloseDialog, this path
  // does not bring back the main window.
  if (hwnd_) {
    HWND dialog = hwnd_;
    // Cleared first so that messages sent while the window is being destroyed no longer reach this
    // object.
    hwnd_ = nullptr;
    RemoveDialog(dialog);
    DestroyWindow(dialog);
  }
}

void ViaSetupDialog::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

INT_PTR CALLBACK ViaSetupDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    reinterpret_cast<ViaSetupDialog*>(lParam)->hwnd_ = hwnd;
    return TRUE;
  }
  // Messages sent before WM_INITDIALOG find no pointer stored yet and get the default handling.
  auto* self = reinterpret_cast<ViaSetupDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  return self && self->hwnd_ ? self->Handle(message, wParam) : FALSE;
}

INT_PTR ViaSetupDialog::Handle(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      CloseDialog();
      return TRUE;
    case WM_SETCURSOR:
      if (waitCursor_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // A dialog procedure passes the message's result through DWLP_MSGRESULT; TRUE stops
        // further processing, which would set the ordinary cursor again.
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void ViaSetupDialog::Command(int id, int code) {
  if (code == EN_CHANGE) {
    if (id == IDC_txbPrefix) viadefs::PrefixChanged(form_);
    // The upper bound is one past the last box. The third box, IDC_txbTop_0 + 2, gives index 2.
    if (id >= SizeBoxId(0) && id < SizeBoxId(viadefs::kSizeBoxCount)) {
      viadefs::SizeChanged(form_, id - IDC_txbTop_0);
    }
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_chkExcludeTopToBottom:
      viadefs::ExcludeTopToBottomClicked(form_);
      break;
    case IDC_cmdRereadLayers: {
      // The block keeps the busy note alive through RefreshCommand as well, so a wait there is
      // shown too.
      BusyNote busy(hwnd_, form_.state.note);
      viadefs::Regenerate(form_);
      link_.RefreshCommand();
      break;
    }
    case IDC_cmdSavetoLayout: {
      BusyNote busy(hwnd_, form_.state.note);
      viadefs::SaveToLayout(form_);
      break;
    }
    case IDC_cmdClose:
    // The dialog manager sends this identifier for the Escape key.
    case IDCANCEL:
      CloseDialog();
      break;
    default:
      break;
  }
}

void ViaSetupDialog::CloseDialog() {
  // Shown before the dialog goes, so that Windows has a window of this program to activate next.
  link_.SetMainWindowVisible(true);
  HWND dialog = hwnd_;
  hwnd_ = nullptr;  // closed from here on; the main window makes a new one
  RemoveDialog(dialog);
  DestroyWindow(dialog);
}

std::string ViaSetupDialog::ItemText(int id) const {
  HWND item = GetDlgItem(hwnd_, id);
  const int length = GetWindowTextLengthW(item);
  // One extra place for the terminator GetWindowTextW writes: "0.5" needs four, and the resize
  // below cuts it back to three.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(item, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return platform::Utf8FromWide(text);
}

void ViaSetupDialog::SetItemText(int id, const std::string& text) {
  // Sends EN_CHANGE for a box, so its handler runs at once; the same text
  // again changes nothing, as in the other views.
  if (ItemText(id) == text) return;
  SetDlgItemTextW(hwnd_, id, platform::WideFromUtf8(text).c_str());
}

std::string ViaSetupDialog::PrefixText() const { return ItemText(IDC_txbPrefix); }

void ViaSetupDialog::SetPrefixText(const std::string& text) { SetItemText(IDC_txbPrefix, text); }

void ViaSetupDialog::SetNote(const std::string& text) { SetItemText(IDC_lblNote, text); }

void ViaSetupDialog::SetSaveEnabled(bool enabled) {
  EnableWindow(GetDlgItem(hwnd_, IDC_cmdSavetoLayout), enabled ? TRUE : FALSE);
}

std::string ViaSetupDialog::SizeText(int index) const {
  if (index < 0 || index >= viadefs::kSizeBoxCount) return {};
  return ItemText(SizeBoxId(index));
}

void ViaSetupDialog::SetSizeText(int index, const std::string& text) {
  // Without this check an index of 4 would address whatever control has the identifier after the
  // last box.
  if (index < 0 || index >= viadefs::kSizeBoxCount) return;
  SetItemText(SizeBoxId(index), text);
}

bool ViaSetupDialog::ExcludeChecked() const {
  return IsDlgButtonChecked(hwnd_, IDC_chkExcludeTopToBottom) == BST_CHECKED;
}

void ViaSetupDialog::SetExcludeChecked(bool checked) {
  // Keeps the view's rule that setting the same value again runs no handler.
  if (checked == ExcludeChecked()) return;
  CheckDlgButton(hwnd_, IDC_chkExcludeTopToBottom, checked ? BST_CHECKED : BST_UNCHECKED);
  // A check set from code sends no BN_CLICKED; the handler runs as it would.
  viadefs::ExcludeTopToBottomClicked(form_);
}

void ViaSetupDialog::ClearList() { SendDlgItemMessageW(hwnd_, IDC_lstVias, LB_RESETCONTENT, 0, 0); }

void ViaSetupDialog::AddToList(const std::string& name) {
  const std::wstring text = platform::WideFromUtf8(name);
  // SendDlgItemMessageW returns only after the list box has handled the message, so the local text
  // lives long enough.
  SendDlgItemMessageW(hwnd_, IDC_lstVias, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ViaSetupDialog::SetWaitCursor(bool wait) {
  // The flag answers later WM_SETCURSOR messages; the direct call below changes the pointer at
  // once, without waiting for a mouse move while the import holds the thread.
  waitCursor_ = wait;
  SetCursor(LoadCursorW(nullptr, wait ? IDC_WAIT : IDC_ARROW));
}

}  // namespace quorvane::windows
