#pragma once
// The via setup dialog as a native dialog: the template IDD_frmViasetup as
// a ViaSetupView over the handlers the Qt dialog and the command line use.

#include <windows.h>

#include <string>

#include "host/session.h"
#include "platform/services.h"
#include "viadefs/main_window_link.h"
#include "viadefs/via_setup.h"

namespace quorvane::windows {

class ViaSetupDialog : private viadefs::ViaSetupView {
 public:
  // Creates the dialog hidden; Load() and Show() then. The link, the host
  // and the services must outlive it.
  ViaSetupDialog(HINSTANCE instance, viadefs::MainWindowLink& link, host::HostState& host,
                 const Services& services, const std::string& scratchFolder);
  ~ViaSetupDialog() override;
  ViaSetupDialog(const ViaSetupDialog&) = delete;
  ViaSetupDialog& operator=(const ViaSetupDialog&) = delete;

  void Load() { viadefs::LoadViaSetup(form_); }
  void Show();
  // False once the dialog was closed, however.
  bool open() const { return hwnd_ != nullptr; }
  HWND hwnd() const { return hwnd_; }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam);
  void Command(int id, int code);
  // "Close", the window's own close control and Escape alike.
  void CloseDialog();

  // viadefs::ViaSetupView
  std::string PrefixText() const override;
  void SetPrefixText(const std::string& text) override;
  void SetNote(const std::string& text) override;
  void SetSaveEnabled(bool enabled) override;
  std::string SizeText(int index) const override;
  void SetSizeText(int index, const std::string& text) override;
  bool ExcludeChecked() const override;
  void SetExcludeChecked(bool checked) override;
  void ClearList() override;
  void AddToList(const std::string& name) override;
  void SetWaitCursor(bool wait) override;

  std::string ItemText(int id) const;
  void SetItemText(int id, const std::string& text);

  viadefs::MainWindowLink& link_;
  HWND hwnd_ = nullptr;
  bool waitCursor_ = false;
  viadefs::ViaSetupForm form_;
};

}  // namespace quorvane::windows
