#pragma once
// The report window as a native, resizable window: the report as a tree
// view, the stack-up and the selected file's drill map drawn by GDI in a
// scrolled pane under two tabs, "Save report..." and Close. What it shows
// and saves comes from the same report presenter as the Qt window.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "export/report/drill_report.h"
#include "export/report/map_findings.h"
#include "export/report/picture.h"
#include "platform/services.h"

namespace quorvane::windows {

class ReportDialog {
 public:
  // Creates the window hidden; Show() then. The owner stays usable.
  ReportDialog(HINSTANCE instance, std::shared_ptr<const exporting::RunRecord> record,
               Messages& messages, HWND owner);
  ~ReportDialog();
  ReportDialog(const ReportDialog&) = delete;
  ReportDialog& operator=(const ReportDialog&) = delete;

  void Show();
  bool open() const { return hwnd_ != nullptr && IsWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Init();
  void Layout();
  void ShowPair(int index, int highlight = -1);
  void FillChecks();
  void FindingSelected();
  void ShowTab(int tab);
  void Save();
  void Close();

  HINSTANCE instance_;
  std::shared_ptr<const exporting::RunRecord> record_;
  exporting::DrillReport report_;
  Messages& messages_;
  HWND hwnd_ = nullptr;
  HACCEL keys_ = nullptr;
  exporting::picture::Picture stackup_;
  exporting::picture::Picture map_;
  int shownPair_ = -1;
  int highlight_ = -1;  // the finding ringed twice on the map; -1 none
  std::vector<exporting::Finding> findings_;
  int tab_ = 0;
};

}  // namespace quorvane::windows
