#pragma once
// The main window: the design summary, the inputs of the drill export and the
// buttons that start both jobs. The commands' logic lives in host/ and
// export/; this class wires the widgets to it and keeps the window's state.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "export/run.h"
#include "host/session.h"
#include "platform/file_manager.h"
#include "platform/folder_picker.h"
#include "platform/services.h"
#include "viadefs/main_window_link.h"

namespace Ui {
class OstrelMain;
}

namespace quorvane::mainwindow {

class OstrelMain : public QWidget, public exporting::RunView, public viadefs::MainWindowLink {
 public:
  // Runs the start-up sequence before returning, so before the first show.
  OstrelMain(host::HostState& host, const Services& services, std::string scratchFolder,
             platform::FolderPicker& picker, platform::FileManager& fileManager,
             QWidget* parent = nullptr);
  ~OstrelMain() override;

  // What Close does to end the program; QCoreApplication::exit unless replaced.
  void SetEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }
  // The one-run-at-a-time lock the runs take; none unless given.
  void SetRunLock(RunLock* lock) { runLock_ = lock; }

  // viadefs::MainWindowLink
  void RefreshCommand() override;
  void SetMainWindowVisible(bool visible) override;

  // exporting::RunView
  void SetRunEnabled(bool enabled) override;
  void SetStatusCaption(const std::string& caption) override;
  void ShowRefresh() override;
  void SetExportFolderText(const std::string& text) override;
  void SetSizeLimitEnabled(bool enabled) override;

  const std::string& exportFolder() const { return ExportFolder; }
  std::int32_t viaCount() const { return ViaCount; }

 private:
  void ConnectControls();
  void StartUp();
  // Start-up steps 5 to 10: folder from the editor, the rest from the store.
  void FillInputs();
  // Runs start-up steps with IsLoading set, reporting a failure as the
  // start-up does ("Error N D."); false when one ended them.
  bool WhileLoading(const std::function<void()>& steps);
  void BrowseCommand();
  std::string BrowseDirectory(const std::string& title, const std::string& startFolder,
                              QWidget* owner);
  void ExploreCommand();
  void CloseCommand();
  void RunCommand();
  void SetViasCommand();
  void PrefixChanged(const QString& text);
  void PartialOnlyClicked(bool checked);

  std::unique_ptr<Ui::OstrelMain> ui_;
  host::HostState& host_;
  const Services& services_;
  std::string scratchFolder_;
  platform::FolderPicker& picker_;
  platform::FileManager& fileManager_;
  std::function<void()> endProgram_;
  RunLock* runLock_ = nullptr;

  std::int16_t IsLoading = host::kFalse;
  std::string ExportFolder;
  std::int32_t ViaCount = 0;
  // The start-up found no editor: the first Refresh that finds one fills the
  // inputs, so that the folder and offsets are not left empty for good.
  bool fillPending_ = false;
};

}  // namespace quorvane::mainwindow
