#include "mainwindow/win32/ostrel_main.h"

#include <commctrl.h>

#include "host/busy_wait.h"
#include "mainwindow/win32/check_limits_dialog.h"
#include "mainwindow/win32/drill_format_menu.h"
#include "mainwindow/win32/ostrel_main_ids.h"
#include "mainwindow/win32/report_window.h"
#include "platform/win32/text.h"
#include "platform/win32/window_chrome.h"
#include "platform/win32/window_services.h"
#include "viadefs/win32/frm_viasetup.h"

namespace quorvane::windows {
namespace {

using mainwindow::Control;

int ControlId(Control control) {
  switch (control) {
    case Control::cmdSetVias:
      return IDC_cmdSetVias;
    case Control::cmdRefresh:
      return IDC_cmdRefresh;
    case Control::txbExportFolder:
      return IDC_txbExportFolder;
    case Control::cmdBrowse:
      return IDC_cmdBrowse;
    case Control::txbFnamePrefix:
      return IDC_txbFnamePrefix;
    case Control::chkPartialViasOnly:
      return IDC_chkPartialViasOnly;
    case Control::txbStackedSizeMax:
      return IDC_txbStackedSizeMax;
    case Control::TxbOffsetX:
      return IDC_TxbOffsetX;
    case Control::TxbOffsetY:
      return IDC_TxbOffsetY;
    case Control::cmdRun:
      return IDC_cmdRun;
    case Control::cmdClose:
      return IDC_cmdClose;
    case Control::cmdExplore:
      return IDC_cmdExplore;
  }
  return 0;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return platform::Utf8FromWide(text);
}

// A caption without its mnemonic marks, as the logic names it.
std::wstring Plain(const std::wstring& caption) {
  std::wstring plain;
  for (wchar_t c : caption) {
    if (c != L'&') plain += c;
  }
  return plain;
}

}  // namespace

MainDialog::MainDialog(HINSTANCE instance, host::HostState& host, const Services& services,
                       std::string scratchFolder, platform::FileManager& fileManager,
                       mainwindow::RunGuards guards)
    : instance_(instance),
      host_(host),
      services_(services),
      scratchFolder_(std::move(scratchFolder)),
      presenter_(*this, host, services,
                 mainwindow::WindowPlatform{fileManager, scratchFolder_, "\\", guards.runLock,
                                            guards.journal}) {
  hwnd_ = CreateDialogParamW(instance_, MAKEINTRESOURCEW(IDD_OstrelMain), nullptr,
                             &MainDialog::Proc, reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return;
  AddDialog(hwnd_);
  mainwindow::AddDrillFormatMenu(GetSubMenu(GetMenu(hwnd_), 0));
  SetProgramIcon(hwnd_, instance_);
  // The Qt window's tooltip on the same button, as a Windows tooltip control.
  AddTooltip(Item(Control::cmdRefresh), "Reconnects to Layout");
  wchar_t caption[64] = {};
  GetDlgItemTextW(hwnd_, IDC_cmdRun, caption, 64);
  runCaption_ = caption;
  presenter_.StartUp();
}

MainDialog::~MainDialog() {
  report_.reset();
  viaSetup_.reset();
  if (hwnd_) {
    RemoveDialog(hwnd_);
    DestroyWindow(hwnd_);
  }
}

void MainDialog::Show(int how) {
  ShowWindow(hwnd_, how);
  UpdateWindow(hwnd_);
}

HWND MainDialog::Front() const {
  if (viaSetup_ && viaSetup_->open()) return viaSetup_->hwnd();
  if (report_ && report_->open() && GetActiveWindow() == report_->hwnd()) return report_->hwnd();
  return hwnd_;
}

INT_PTR CALLBACK MainDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    reinterpret_cast<MainDialog*>(lParam)->hwnd_ = hwnd;
    return TRUE;
  }
  auto* self = reinterpret_cast<MainDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR MainDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // The window's own close (its title bar, Alt+F4): during a run it is
      // the run's Cancel and the window stays.
      if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
      if (presenter_.CloseRequested()) EndProgram();
      return TRUE;
    case WM_CLOSE:
      // Sent by another program: taskkill, Task Manager's End task.
      if (EndRequested()) EndProgram();
      return TRUE;
    case WM_QUERYENDSESSION:
      // Log-off or shut-down: put off until the run has put the editor back,
      // which would otherwise stay locked and in the run's unit.
      if (EndRequested()) return FALSE;
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, FALSE);
      return TRUE;
    case WM_SETCURSOR:
      if (waitCursor_ && reinterpret_cast<HWND>(wParam) != GetDlgItem(hwnd_, IDC_cmdRun)) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_ENDSESSION:
      // Ended without asking (a forced shut-down): the process may be gone
      // once this returns, so the run is only told to stop.
      if (wParam) presenter_.StopRun();
      return FALSE;
    default:
      (void)lParam;
      return FALSE;
  }
}

void MainDialog::Command(int id, int code) {
  if (code == EN_CHANGE) {
    if (id == IDC_txbFnamePrefix) presenter_.PrefixChanged();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_cmdSetVias:
      presenter_.SetViasCommand();
      break;
    case IDC_cmdRefresh:
      presenter_.RefreshCommand();
      break;
    case IDC_cmdBrowse:
      presenter_.BrowseCommand();
      break;
    case IDC_cmdExplore:
      presenter_.ExploreCommand();
      break;
    case IDC_cmdClose:
      presenter_.CloseCommand();
      break;
    case IDC_cmdRun:
      presenter_.RunCommand();
      EndIfRunEnded();
      break;
    case IDC_cmdReport:
      presenter_.ReportCommand();
      break;
    case IDC_chkPartialViasOnly:
      presenter_.PartialOnlyClicked();
      break;
    case IDM_mnuWriteAttributes:
      // A menu item does not tick itself; the click turns it over.
      CheckMenuItem(GetMenu(hwnd_), IDM_mnuWriteAttributes,
                    MF_BYCOMMAND | (AttributesChecked() ? MF_UNCHECKED : MF_CHECKED));
      presenter_.AttributesClicked();
      break;
    case IDM_mnuCheckOnly:
    case IDM_mnuCheckLimits:
      CheckOptionsCommand(id);
      break;
    case IDCANCEL:
      // Escape: Cancel while a run is going, nothing otherwise.
      if (presenter_.running()) presenter_.RunCommand();
      break;
    default:
      mainwindow::DrillFormatCommand(static_cast<UINT>(id), presenter_);
      break;
  }
}

bool MainDialog::EndRequested() {
  if (presenter_.CloseRequested()) return true;
  if (!endAfterRun_) {
    endAfterRun_ = true;
    ShutdownBlockReasonCreate(hwnd_, L"Ending the drill export and putting the editor back");
  }
  return false;
}

void MainDialog::EndIfRunEnded() {
  if (!endAfterRun_ || presenter_.inRun()) return;
  ShutdownBlockReasonDestroy(hwnd_);
  EndProgram();
}

void MainDialog::CheckOptionsCommand(int id) {
  if (id == IDM_mnuCheckOnly) {
    // A menu item does not tick itself; the click turns it over.
    CheckMenuItem(GetMenu(hwnd_), IDM_mnuCheckOnly,
                  MF_BYCOMMAND | (CheckOnlyChecked() ? MF_UNCHECKED : MF_CHECKED));
  } else if (EditCheckLimits(instance_, hwnd_, minHoleSpacing_, maxStack_)) {
    presenter_.CheckLimitsEdited();
  }
}

bool MainDialog::CheckOnlyChecked() const {
  return (GetMenuState(GetMenu(hwnd_), IDM_mnuCheckOnly, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void MainDialog::SetCheckLimitTexts(const std::string& minHoleSpacing,
                                    const std::string& maxStack) {
  minHoleSpacing_ = minHoleSpacing;
  maxStack_ = maxStack;
}

HWND MainDialog::Item(Control control) const { return GetDlgItem(hwnd_, ControlId(control)); }

void MainDialog::SetTitle(const std::string& title) {
  SetWindowTextW(hwnd_, platform::WideFromUtf8(title).c_str());
}

void MainDialog::SetStatusCaption(const std::string& caption) {
  HWND label = GetDlgItem(hwnd_, IDC_Label1);
  SetWindowTextW(label, platform::WideFromUtf8(caption).c_str());
  // The run holds the thread; the caption must be on screen now.
  UpdateWindow(label);
}

std::string MainDialog::Text(Control box) const { return WindowText(Item(box)); }

void MainDialog::SetText(Control box, const std::string& text) {
  // Setting the text sends EN_CHANGE, so the box's handler runs at once, as
  // for a change the user makes; the same text again changes nothing.
  if (Text(box) == text) return;
  SetWindowTextW(Item(box), platform::WideFromUtf8(text).c_str());
}

bool MainDialog::PartialOnlyChecked() const {
  return IsDlgButtonChecked(hwnd_, IDC_chkPartialViasOnly) == BST_CHECKED;
}

void MainDialog::SetPartialOnlyChecked(bool checked) {
  if (checked == PartialOnlyChecked()) return;
  CheckDlgButton(hwnd_, IDC_chkPartialViasOnly, checked ? BST_CHECKED : BST_UNCHECKED);
  // A check set from code sends no BN_CLICKED; the handler runs as it would.
  presenter_.PartialOnlyClicked();
}

bool MainDialog::AttributesChecked() const {
  return (GetMenuState(GetMenu(hwnd_), IDM_mnuWriteAttributes, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void MainDialog::SetAttributesChecked(bool checked) {
  if (checked == AttributesChecked()) return;
  CheckMenuItem(GetMenu(hwnd_), IDM_mnuWriteAttributes,
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  presenter_.AttributesClicked();
}

void MainDialog::ShowDrillFormat(const exporting::DrillFormat& format) {
  mainwindow::ShowDrillFormat(GetMenu(hwnd_), format);
}

void MainDialog::SetOutputCaption(const std::string& caption) {
  SetDlgItemTextW(hwnd_, IDC_Label2, platform::WideFromUtf8(caption).c_str());
}

void MainDialog::SetEnabled(Control control, bool enabled) {
  EnableWindow(Item(control), enabled ? TRUE : FALSE);
}

void MainDialog::SetCaption(Control button, const std::string& caption) {
  std::wstring text = platform::WideFromUtf8(caption);
  // "Run" comes back with the template's mnemonic.
  if (button == Control::cmdRun && text == Plain(runCaption_)) text = runCaption_;
  SetWindowTextW(Item(button), text.c_str());
}

void MainDialog::ShowRefresh() { ShowWindow(Item(Control::cmdRefresh), SW_SHOW); }

void MainDialog::SetWaitCursor(bool wait) {
  waitCursor_ = wait;
  SetCursor(LoadCursorW(nullptr, wait ? IDC_WAIT : IDC_ARROW));
}

void MainDialog::ShowProgress(bool shown) {
  ShowWindow(GetDlgItem(hwnd_, IDC_runProgress), shown ? SW_SHOW : SW_HIDE);
}

void MainDialog::SetProgress(std::int32_t done, std::int32_t total) {
  HWND bar = GetDlgItem(hwnd_, IDC_runProgress);
  SendMessageW(bar, PBM_SETRANGE32, 0, total);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
}

void MainDialog::ProcessEvents() {
  // A quit request during a run (the session ends) stops the run first.
  if (!DispatchPending()) presenter_.StopRun();
}

std::optional<std::string> MainDialog::PickFolder(const std::string& title,
                                                  const std::string& startFolder) {
  return windows::PickFolder(hwnd_, title, startFolder);
}

void MainDialog::OpenViaSetup(viadefs::MainWindowLink& link) {
  if (!viaSetup_ || !viaSetup_->open()) {
    viaSetup_ = std::make_unique<ViaSetupDialog>(instance_, link, host_, services_, scratchFolder_);
    // The dialog loads before it is shown, so a wait for a busy editor is
    // said in this window's status line, which gets its text back after.
    const std::string caption = WindowText(GetDlgItem(hwnd_, IDC_Label1));
    host::BusyNoticeScope busyNotice([this](const std::string& text) { SetStatusCaption(text); });
    viaSetup_->Load();
    if (busyNotice.shown()) SetStatusCaption(caption);
  }
  viaSetup_->Show();
  link.SetMainWindowVisible(false);
}

void MainDialog::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }

void MainDialog::EndProgram() {
  ShowWindow(hwnd_, SW_HIDE);
  PostQuitMessage(0);
}

void MainDialog::SetReportAvailable(bool available) {
  // As in the Qt window's row of buttons: Report takes Run's place beside
  // Close and Run moves one place left; without it Run stands beside Close.
  HWND run = GetDlgItem(hwnd_, IDC_cmdRun);
  HWND report = GetDlgItem(hwnd_, IDC_cmdReport);
  RECT place{182, 231, 54, 14};
  RECT step{60, 0, 0, 0};
  MapDialogRect(hwnd_, &place);
  MapDialogRect(hwnd_, &step);
  const int x = available ? place.left - step.left : place.left;
  SetWindowPos(run, nullptr, x, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!available && GetFocus() == report) SetFocus(run);
  ShowWindow(report, available ? SW_SHOW : SW_HIDE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void MainDialog::OpenReport(std::shared_ptr<const exporting::RunRecord> record) {
  report_ = std::make_unique<ReportDialog>(instance_, std::move(record), services_.messages, hwnd_);
  report_->Show();
}

}  // namespace quorvane::windows
