/*
 * Shows one finished run: the constructor builds the report from the record, creates the dialog
 * hidden and lets Init fill the tree, the findings list and the tabs. Selecting a file in the tree
 * or a finding in the list leads through ShowPair, which renders that pair's drill map into map_,
 * while ShowTab decides whether the pane shows the stack-up or the map. The pane borrows both
 * pictures from this object, so the window is destroyed before they are. Closing ends only the
 * window; the object stays until its owner deletes it, with open() then false.
 */
#include "mainwindow/win32/report_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <functional>

#include "export/report/report_svg.h"
#include "mainwindow/report_presenter.h"
#include "mainwindow/win32/picture_view.h"
#include "mainwindow/win32/report_window_ids.h"
#include "platform/win32/text.h"
#include "platform/win32/window_chrome.h"
#include "platform/win32/window_services.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace quorvane::windows {
namespace {

using platform::WideFromUtf8;

// Each tree item's lParam: the pair it shows, plus one (0 shows none).
void AddRows(HWND tree, HTREEITEM parent, const std::vector<mainwindow::ReportRow>& rows, int depth,
             HTREEITEM* firstFile) {
  // Walks the rows depth first, so the tree keeps the order of the report. The one firstFile
  // pointer is passed down through all levels, and its first match stays.
  for (const mainwindow::ReportRow& row : rows) {
    std::wstring text = WideFromUtf8(mainwindow::ReportRowLine(row));
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = text.data();
    insert.item.lParam = row.pair + 1;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // Files stand one level below the sections. Only the row for pair 0 at that depth counts, not
    // a deeper row that carries the same pair.
    if (firstFile && !*firstFile && depth == 1 && row.pair == 0) *firstFile = item;
    // The children go in before the expand below, as a tree view does not expand an item that has
    // none yet.
    AddRows(tree, item, row.children, depth + 1, firstFile);
    // The sections open, as in the Qt window; the files' tools stay closed.
    if (depth == 0) TreeView_Expand(tree, item, TVE_EXPAND);
  }
}

// The control copies the text, so the local string may end with the call; the same holds for
// SetTabText.
void AddTab(HWND tabs, int index, const std::string& text) {
  std::wstring wide = WideFromUtf8(text);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = wide.data();
  TabCtrl_InsertItem(tabs, index, &item);
}

void SetTabText(HWND tabs, int index, const std::string& text) {
  std::wstring wide = WideFromUtf8(text);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = wide.data();
  TabCtrl_SetItem(tabs, index, &item);
}

}  // namespace

// record_ is declared before report_ and so is initialised first; report_ is built from the member
// because the parameter has been moved from by then. If the dialog can't be created, hwnd_ stays
// null, open() is false and Show does nothing.
ReportDialog::ReportDialog(HINSTANCE instance, std::shared_ptr<const exporting::RunRecord> record,
                           Messages& messages, HWND owner)
    : instance_(instance),
      record_(std::move(record)),
      report_(exporting::BuildDrillReport(*record_)),
      messages_(messages) {
  // The pane's window class has to exist before the dialog that contains the pane is created.
  RegisterPicturePane(instance_);
  stackup_ = exporting::StackupPicture(report_);
  hwnd_ = CreateDialogParamW(instance_, MAKEINTRESOURCEW(IDD_frmReport), owner, &ReportDialog::Proc,
                             reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return;
  keys_ = LoadAcceleratorsW(instance_, MAKEINTRESOURCEW(IDA_frmReport));
  AddDialog(hwnd_, keys_);
  Init();
}

ReportDialog::~ReportDialog() { Close(); }

void ReportDialog::Show() {
  if (!open()) return;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(GetDlgItem(hwnd_, IDC_tvwReport));
}

// Called by the Close button, Esc, WM_CLOSE and the destructor. Clearing hwnd_ makes a later call
// do nothing, so destroying the object after the user closed the window is fine.
void ReportDialog::Close() {
  if (!hwnd_) return;
  // Undoes AddDialog while the handle is still valid.
  RemoveDialog(hwnd_);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

INT_PTR CALLBACK ReportDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    // Set here because CreateDialogParamW has not returned yet, and messages handled before it
    // does already need hwnd_. Messages that arrive before WM_INITDIALOG find no object and get
    // the default handling.
    reinterpret_cast<ReportDialog*>(lParam)->hwnd_ = hwnd;
    return FALSE;  // the focus is set by Show
  }
  auto* self = reinterpret_cast<ReportDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

void ReportDialog::Init() {
  // Its own button in the task bar (WS_EX_APPWINDOW) shows the program's icon.
  windows::SetProgramIcon(hwnd_, instance_);
  SetWindowTextW(hwnd_, WideFromUtf8(mainwindow::ReportWindowTitle(report_)).c_str());
  SetDlgItemTextW(hwnd_, IDC_lblReportStatus,
                  WideFromUtf8(mainwindow::ReportStatus(report_)).c_str());

  HWND tabs = GetDlgItem(hwnd_, IDC_tabPictures);
  AddTab(tabs, 0, "S&tack-up");
  AddTab(tabs, 1, "&Drill map");

  HWND tree = GetDlgItem(hwnd_, IDC_tvwReport);
  HTREEITEM firstFile = nullptr;
  AddRows(tree, TVI_ROOT, mainwindow::ReportRows(report_), 0, &firstFile);
  FillChecks();
  // Comes before the selection below, so that ShowPair finds tab 0 in front and prepares the map
  // without showing it.
  ShowTab(0);
  // The first file is selected, so the map is never empty and the tree has
  // its keyboard position from the start.
  if (firstFile) {
    // The tree reports this selection through WM_NOTIFY, and Handle answers with ShowPair(0),
    // which renders the map and names its tab.
    TreeView_SelectItem(tree, firstFile);
  }
  // Selecting the file may have scrolled the tree, so the top row is brought back into view.
  if (HTREEITEM top = TreeView_GetRoot(tree)) TreeView_EnsureVisible(tree, top);

  // Wide enough for the rows' details and a picture beside them, and all
  // of it on the screen.
  RECT units{0, 0, 4, 8};
  MapDialogRect(hwnd_, &units);
  // The units are the dialog font's average character size, so the window grows with font and DPI:
  // 6 by 13 asks for 1100 by 700, and 8 by 16 for 1466 by 861.
  windows::FitIntoWorkArea(hwnd_, 1100 * units.right / 6, 700 * units.bottom / 13);
  Layout();
}

// Places each control from the client size alone, so it can run on every WM_SIZE. The tree and
// findings form the left column, the tabs and picture the right one, and the buttons and status
// the bottom line.
void ReportDialog::Layout() {
  RECT client;
  GetClientRect(hwnd_, &client);
  RECT u{7, 14, 60, 9};  // margin, button height, button width, text height
  MapDialogRect(hwnd_, &u);
  const int margin = u.left;
  const int buttonH = u.top;
  const int buttonW = u.right;
  const int width = client.right;
  const int height = client.bottom;
  const int bottom = height - margin - buttonH;
  // Two fifths of what three margins leave, but at least 160 pixels: a width of 1000 with margins
  // of 12 gives 964 * 2 / 5 = 385.
  const int treeW = std::max(160, (width - 3 * margin) * 2 / 5);
  auto place = [&](int id, int x, int y, int w, int h) {
    SetWindowPos(GetDlgItem(hwnd_, id), nullptr, x, y, std::max(0, w), std::max(0, h),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // The findings under the tree, a quarter of its height.
  const int leftH = bottom - 2 * margin + margin / 2;
  // With leftH at 600 and a margin of 12, the findings get 150, the gap 6 and the tree 444.
  const int checksH = leftH / 4;
  place(IDC_tvwReport, margin, margin, treeW, leftH - checksH - margin / 2);
  place(IDC_lstChecks, margin, margin + leftH - checksH, treeW, checksH);
  const int right = margin + treeW + margin;
  HWND tabs = GetDlgItem(hwnd_, IDC_tabPictures);
  RECT tabRect{0, 0, 0, 0};
  // Measured from the first tab, so the strip follows the control's font; Init therefore adds the
  // tabs before it calls Layout.
  TabCtrl_GetItemRect(tabs, 0, &tabRect);
  const int tabH = tabRect.bottom - tabRect.top + 4;
  place(IDC_tabPictures, right, margin, width - right - margin, tabH);
  place(IDC_picPicture, right, margin + tabH, width - right - margin,
        bottom - margin - tabH - margin / 2);
  place(IDC_cmdCloseReport, width - margin - buttonW, bottom, buttonW, buttonH);
  place(IDC_cmdSaveReport, width - 2 * (margin + buttonW) + margin / 2, bottom,
        buttonW + margin / 2, buttonH);
  place(IDC_lblReportStatus, margin, bottom + (buttonH - u.bottom) / 2,
        width - 3 * margin - 2 * buttonW - margin, u.bottom + 2);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Setting the selection from code sends no TCN_SELCHANGE, so this does not call itself through
// Handle. The drill map tab stays empty until a pair has been shown. Each call renders the picture
// again and scrolls it to the top left.
void ReportDialog::ShowTab(int tab) {
  tab_ = tab;
  TabCtrl_SetCurSel(GetDlgItem(hwnd_, IDC_tabPictures), tab);
  HWND pane = GetDlgItem(hwnd_, IDC_picPicture);
  SetPanePicture(pane, tab == 0 ? &stackup_ : (shownPair_ >= 0 ? &map_ : nullptr));
}

// Ignores an index outside the report and a repeat of what is already shown. A highlight is an
// index into findings_; the tree passes none, so choosing a file there draws its map without one.
void ReportDialog::ShowPair(int index, int highlight) {
  if (index < 0 || static_cast<std::size_t>(index) >= report_.pairs.size()) return;
  if (index == shownPair_ && highlight == highlight_) return;
  std::optional<std::size_t> selected;
  if (highlight >= 0) selected = static_cast<std::size_t>(highlight);
  map_ = exporting::DrillMapPicture(report_, *record_, static_cast<std::size_t>(index), selected);
  shownPair_ = index;
  highlight_ = highlight;
  SetTabText(GetDlgItem(hwnd_, IDC_tabPictures), 1, mainwindow::DrillMapTabText(report_, index));
  // map_ was changed in place, and the pane still holds a bitmap of the old map until it is handed
  // the picture again. With the stack-up in front this waits for the next ShowTab(1).
  if (tab_ == 1) ShowTab(1);
}

// FindingSelected uses the list's row number as an index into findings_, so the lines have to keep
// this order; a sorted list box would pick the wrong finding.
void ReportDialog::FillChecks() {
  findings_ = exporting::ReportFindings(report_);
  HWND list = GetDlgItem(hwnd_, IDC_lstChecks);
  for (const exporting::Finding& f : findings_) {
    const std::wstring line =
        WideFromUtf8(f.what + "  " + f.file + "  " + f.place + "  " + f.detail);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

void ReportDialog::FindingSelected() {
  const LRESULT row = SendMessageW(GetDlgItem(hwnd_, IDC_lstChecks), LB_GETCURSEL, 0, 0);
  // With no selection the list box returns a negative value, which must be caught before the cast
  // to an unsigned type.
  if (row < 0 || static_cast<std::size_t>(row) >= findings_.size()) return;
  const exporting::Finding& f = findings_[static_cast<std::size_t>(row)];
  if (f.pairs.empty()) return;
  // A finding may concern several pairs, and the first one is shown: row 2 with pairs 4 and 7
  // calls ShowPair(4, 2). The map has to be ready before ShowTab brings it to the front.
  ShowPair(static_cast<int>(f.pairs.front()), static_cast<int>(row));
  ShowTab(1);
}

void ReportDialog::Save() {
  const std::wstring suggested = WideFromUtf8(mainwindow::SuggestedReportPath(report_));
  // The dialog writes the chosen path over the suggestion in this same buffer, so it has room for
  // a long path and not just for the suggested one. The copy below stops one short to keep the
  // closing null.
  std::vector<wchar_t> file(32768, L'\0');
  std::copy_n(suggested.begin(), std::min(suggested.size(), file.size() - 1), file.begin());
  // The third choice writes the drill maps as Gerber drawings for the board
  // maker, as the Qt window's check box does; the fourth the whole report
  // as one PDF.
  static const wchar_t kFilter[] =
      L"Text report with pictures (*.txt)\0*.txt\0HTML report (*.html)\0*.html;*.htm\0"
      L"Text report with Gerber drill maps (*.txt)\0*.txt\0PDF report (*.pdf)\0*.pdf\0";
  // Filter indexes count from one in the order of the pairs in kFilter, so reordering the choices
  // there means changing these two numbers as well.
  constexpr DWORD kGerberFilter = 3;
  constexpr DWORD kPdfFilter = 4;
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = hwnd_;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = L"Save report";
  ofn.lpstrDefExt = L"txt";
  // OFN_NOCHANGEDIR keeps browsing in the dialog from changing the current folder of the whole
  // process.
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&ofn)) return;
  std::string path = platform::Utf8FromWide(file.data());
  // The PDF is chosen by the name's ending; a name that kept another one
  // under the PDF type still means the PDF.
  if (ofn.nFilterIndex == kPdfFilter && !exporting::IsPdfPath(path)) path += ".pdf";
  // The first and third types share the ending .txt, so the path can't tell which map format is
  // wanted; the filter index does.
  const mainwindow::SaveOutcome outcome =
      mainwindow::SaveReport(report_, *record_, path,
                             ofn.nFilterIndex == kGerberFilter ? exporting::MapFormat::kGerber
                                                               : exporting::MapFormat::kSvg);
  if (outcome.saved) {
    SetDlgItemTextW(hwnd_, IDC_lblReportStatus, WideFromUtf8(outcome.status).c_str());
  } else {
    messages_.Show(outcome.message);
  }
}

INT_PTR ReportDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = POINT{480, 320};
      return TRUE;
    }
    // Moving to the suggested rectangle lays out the controls again through WM_SIZE if the size
    // changes. ShowTab then renders the current picture at the new DPI.
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ShowTab(tab_);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_tvwReport && header->code == TVN_SELCHANGEDW) {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        // Undoes the plus one from AddRows. A row without a pair gives -1 and leaves the present
        // map in place.
        const int pair = static_cast<int>(change->itemNew.lParam) - 1;
        if (pair >= 0) ShowPair(pair);
      } else if (header->idFrom == IDC_tabPictures && header->code == TCN_SELCHANGE) {
        ShowTab(TabCtrl_GetCurSel(header->hwndFrom));
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_keyStackup:
          ShowTab(0);
          return TRUE;
        case IDC_keyDrillMap:
          ShowTab(1);
          return TRUE;
        case IDC_lstChecks:
          if (HIWORD(wParam) == LBN_SELCHANGE) FindingSelected();
          return TRUE;
        case IDC_cmdSaveReport:
          // A click arrives with code 0 and an accelerator key with 1; other notifications from
          // the button do not save.
          if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 1) Save();
          return TRUE;
        case IDC_cmdCloseReport:
        // The dialog manager sends IDCANCEL when Esc is pressed.
        case IDCANCEL:
          Close();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      Close();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace quorvane::windows
