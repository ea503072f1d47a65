#pragma once
// The via setup dialog: the form of frm_viasetup.ui over the handlers of
// via_setup.h. The size boxes txbTop(0) to txbTop(3) are named txbTop_0 to
// txbTop_3, since object names cannot hold parentheses.

#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <string>

#include "host/session.h"
#include "platform/services.h"
#include "viadefs/main_window_link.h"
#include "viadefs/via_setup.h"

namespace Ui {
class frmViasetup;
}

namespace quorvane::viadefs {

class FrmViasetup : public QWidget, private ViaSetupView {
  Q_OBJECT

 public:
  // The services and the host must outlive the dialog.
  FrmViasetup(MainWindowLink& link, host::HostState& host, const Services& services,
              const std::string& scratchFolder, QWidget* parent = nullptr);
  ~FrmViasetup() override;

  // The load sequence; run once, before the dialog is first shown.
  void Load();

  const ViaSetupState& state() const { return form_.state; }

 protected:
  // However the dialog is closed, the main window comes back.
  void closeEvent(QCloseEvent* event) override;

 private:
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

  QLineEdit* txbTop(int index) const;
  void ConnectHandlers();
  // The one change handler of the txbTop group.
  void txbTop_Change(int index);
  void cmdRereadLayers_Click();
  void cmdSavetoLayout_Click();
  void cmdClose_Click();

  std::unique_ptr<Ui::frmViasetup> ui_;
  MainWindowLink& link_;
  ViaSetupForm form_;
};

}  // namespace quorvane::viadefs
