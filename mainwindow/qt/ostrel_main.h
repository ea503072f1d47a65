#pragma once
// The main window in Qt: the form of ostrel_main.ui as a MainView. Every
// event goes to the MainPresenter, which holds the window's state and logic.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/session.h"
#include "mainwindow/main_presenter.h"
#include "mainwindow/main_view.h"
#include "mainwindow/qt/report_window.h"
#include "platform/qt/file_manager.h"
#include "platform/qt/folder_picker.h"
#include "platform/services.h"

class QLineEdit;
class QProgressBar;

namespace Ui {
class OstrelMain;
}

namespace quorvane::mainwindow {

class DrillFormatMenu;

class OstrelMain : public QMainWindow, private MainView {
 public:
  // Runs the start-up sequence before returning, so before the first show;
  // the guards are in place for it (it may put back an editor left locked).
  OstrelMain(host::HostState& host, const Services& services, std::string scratchFolder,
             platform::FolderPicker& picker, platform::FileManager& fileManager,
             RunGuards guards = {}, QWidget* parent = nullptr);
  ~OstrelMain() override;

  // What Close does to end the program; QCoreApplication::exit unless replaced.
  void SetEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }
  // The one-run-at-a-time lock the runs take; none unless given.
  void SetRunLock(RunLock* lock) { presenter_.SetRunLock(lock); }
  // Asks a run that is going to stop, as Cancel does; a stop signal's way in.
  void StopRun() { presenter_.StopRun(); }

  const std::string& exportFolder() const { return presenter_.exportFolder(); }
  std::int32_t viaCount() const { return presenter_.viaCount(); }
  // The report window Report opened last, while it is open.
  ReportWindow* reportWindow() const { return reportWindow_; }

 protected:
  // During a run, closing the window is Cancel and the window stays.
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectControls();

  // MainView
  void SetTitle(const std::string& title) override;
  void SetStatusCaption(const std::string& caption) override;
  std::string Text(Control box) const override;
  void SetText(Control box, const std::string& text) override;
  bool PartialOnlyChecked() const override;
  void SetPartialOnlyChecked(bool checked) override;
  bool AttributesChecked() const override;
  void SetAttributesChecked(bool checked) override;
  void ShowDrillFormat(const exporting::DrillFormat& format) override;
  void SetOutputCaption(const std::string& caption) override;
  void SetEnabled(Control control, bool enabled) override;
  void SetCaption(Control button, const std::string& caption) override;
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
  std::string MinHoleSpacingText() const override;
  std::string MaxStackText() const override;
  void SetCheckLimitTexts(const std::string& minHoleSpacing, const std::string& maxStack) override;
  // Options > Check only and the two limits' fields of the drill checks.
  void AddCheckOptions();

  QWidget* Widget(Control control) const;
  QLineEdit* Box(Control box) const;

  std::unique_ptr<Ui::OstrelMain> ui_;
  host::HostState& host_;
  const Services& services_;
  std::string scratchFolder_;
  platform::FolderPicker& picker_;
  std::function<void()> endProgram_;
  QProgressBar* progress_ = nullptr;        // in the status bar, shown during a run
  DrillFormatMenu* drillFormat_ = nullptr;  // Options > Drill file format
  QAction* checkOnly_ = nullptr;
  QLineEdit* minHoleSpacing_ = nullptr;
  QLineEdit* maxStack_ = nullptr;
  QPointer<ReportWindow> reportWindow_;
  MainPresenter presenter_;
};

}  // namespace quorvane::mainwindow
