#pragma once
// The main window as a native dialog: the template IDD_OstrelMain as a
// MainView. Every event goes to the same MainPresenter the Qt window uses.

#include <windows.h>

#include <memory>
#include <string>

#include "host/session.h"
#include "mainwindow/main_presenter.h"
#include "mainwindow/main_view.h"
#include "platform/file_manager.h"
#include "platform/services.h"

namespace quorvane::windows {

class ReportDialog;
class ViaSetupDialog;

class MainDialog : private mainwindow::MainView {
 public:
  // Creates the dialog hidden and runs the start-up sequence; Show() then.
  MainDialog(HINSTANCE instance, host::HostState& host, const Services& services,
             std::string scratchFolder, platform::FileManager& fileManager,
             mainwindow::RunGuards guards);
  ~MainDialog() override;
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  void Show(int how);
  HWND hwnd() const { return hwnd_; }
  // The window message boxes belong to: the via setup dialog while it is
  // open (this window is hidden then), the report window while it is the
  // active one, else this one.
  HWND Front() const;
  // A stop request from the system (the session ends): as Cancel.
  void StopRun() { presenter_.StopRun(); }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);

  // MainView
  void SetTitle(const std::string& title) override;
  void SetStatusCaption(const std::string& caption) override;
  std::string Text(mainwindow::Control box) const override;
  void SetText(mainwindow::Control box, const std::string& text) override;
  bool PartialOnlyChecked() const override;
  void SetPartialOnlyChecked(bool checked) override;
  bool AttributesChecked() const override;
  void SetAttributesChecked(bool checked) override;
  void ShowDrillFormat(const exporting::DrillFormat& format) override;
  void SetOutputCaption(const std::string& caption) override;
  void SetEnabled(mainwindow::Control control, bool enabled) override;
  void SetCaption(mainwindow::Control button, const std::string& caption) override;
  void ShowRefresh() override;
  void SetWaitCursor(bool wait) override;
  void ShowProgress(bool shown) override;
  void SetProgress(std::int32_t done, std::int32_t total) override;
  void ProcessEvents() override;
  std::optional<std::string> PickFolder(const std::string& title,
                                        const std::string& startFolder) override;
  void OpenViaSetup(viadefs::MainWindowLink& link) override;
  void SetVisible(bool visible) override;
  void EndProgram() override;
  void SetReportAvailable(bool available) override;
  void OpenReport(std::shared_ptr<const exporting::RunRecord> record) override;
  bool CheckOnlyChecked() const override;
  bool HasCheckLimitFields() const override { return true; }
  std::string MinHoleSpacingText() const override { return minHoleSpacing_; }
  std::string MaxStackText() const override { return maxStack_; }
  void SetCheckLimitTexts(const std::string& minHoleSpacing, const std::string& maxStack) override;
  // Options > Check only and Options > Drill check limits...
  void CheckOptionsCommand(int id);
  // Another program or the system asks the program to end (WM_CLOSE not
  // from the window's own close, the session's end). During a run the run
  // stops as on Cancel and the program ends once it has returned, with the
  // editor put back; false then, the end put off.
  bool EndRequested();
  // The end put off by EndRequested, once the run has returned.
  void EndIfRunEnded();

  HWND Item(mainwindow::Control control) const;

  HINSTANCE instance_;
  host::HostState& host_;
  const Services& services_;
  std::string scratchFolder_;
  HWND hwnd_ = nullptr;
  bool waitCursor_ = false;
  std::wstring runCaption_;  // cmdRun's caption in the template, with its mnemonic
  bool endAfterRun_ = false;
  std::unique_ptr<ViaSetupDialog> viaSetup_;
  std::unique_ptr<ReportDialog> report_;
  // The drill checks' limits as the limits dialog last left them.
  std::string minHoleSpacing_;
  std::string maxStack_;
  mainwindow::MainPresenter presenter_;
};

}  // namespace quorvane::windows
