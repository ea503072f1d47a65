#pragma once
// The main window without its widgets: the window's state, the start-up
// sequence and every command and handler, in plain C++ over a MainView and
// the platform services. The Qt window and the native Windows dialog are thin
// views that forward their events here, so a change of behaviour is made once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "export/run.h"
#include "host/session.h"
#include "mainwindow/latest_report.h"
#include "mainwindow/main_view.h"
#include "mainwindow/window_run.h"
#include "platform/file_manager.h"
#include "platform/services.h"
#include "viadefs/main_window_link.h"

namespace quorvane::mainwindow {

// What keeps a window's runs apart from other runs on the same editor.
struct RunGuards {
  RunLock* runLock = nullptr;                   // the user's one-run lock
  exporting::EditorJournal* journal = nullptr;  // the record of a run's changes
};

// What the window needs of its platform besides the common services.
struct WindowPlatform {
  platform::FileManager& fileManager;
  std::string scratchFolder;    // ends in the separator
  std::string folderSeparator;  // what Browse appends: "\" on Windows, "/" elsewhere
  RunLock* runLock = nullptr;   // the user's one-run lock; null runs unguarded
  // The record of a run's changes to the editor; null keeps none.
  exporting::EditorJournal* journal = nullptr;
  Clock now = std::chrono::steady_clock::now;
};

class MainPresenter : public viadefs::MainWindowLink {
 public:
  // Nothing runs until StartUp. The view, the host, the services and the file
  // manager must outlive the presenter.
  MainPresenter(MainView& view, host::HostState& host, const Services& services,
                WindowPlatform platform);

  // The start-up sequence; the view calls it once, after its handlers are
  // connected and before it is first shown.
  void StartUp();

  // The views' events.
  void RefreshCommand() override;  // also the via setup dialog's Regenerate
  void BrowseCommand();
  void ExploreCommand();
  void CloseCommand();
  // Run; while a run is going the same button is Cancel.
  void RunCommand();
  // Report: the report window on the latest run that wrote files.
  void ReportCommand();
  void SetViasCommand();
  void PrefixChanged();
  void PartialOnlyClicked();
  void AttributesClicked();
  // Options > Drill file format, one choice each; the other two stay. A
  // unit whose digits the format does not hold takes its first ones.
  void DrillUnitsChosen(exporting::DrillUnits units);
  void DrillDigitsChosen(const std::string& digits);
  void DrillZerosChosen(exporting::DrillZeros zeros);
  // A drill checks' limit field edited by the user: stored when it is a fit
  // value; the run refuses any other with the field's message.
  void CheckLimitsEdited();

  // The window's own close control. During a run it counts as Cancel and the
  // window stays; true when the window may close.
  bool CloseRequested();
  // Stops a run that is going, as Cancel does; nothing outside a run.
  void StopRun() { run_.RequestStop(); }
  void SetRunLock(RunLock* lock) { platform_.runLock = lock; }
  void SetJournal(exporting::EditorJournal* journal) { platform_.journal = journal; }

  // viadefs::MainWindowLink
  void SetMainWindowVisible(bool visible) override;

  const std::string& exportFolder() const { return ExportFolder; }
  std::int32_t viaCount() const { return ViaCount; }
  bool loading() const { return IsLoading != host::kFalse; }
  bool running() const { return run_.running(); }
  // From the Run click until the run has returned, its start-up included.
  bool inRun() const { return inRun_; }
  const exporting::DrillFormat& drillFormat() const { return format_; }

 private:
  // Start-up steps 5 to 10: the folder from the editor, the rest from the store.
  void FillInputs();
  // Runs start-up steps with IsLoading set, reporting a failure as the
  // start-up does ("Error N D."); false when one ended them.
  bool WhileLoading(const std::function<void()>& steps);
  std::string BrowseDirectory(const std::string& title, const std::string& startFolder);
  // Shows format as the window's choice and output line, and stores it
  // unless loading.
  void TakeDrillFormat(const exporting::DrillFormat& format);
  // An editor left locked or in millimetres by a run that ended abruptly is
  // put back as soon as the window attaches to it.
  void PutBackLeftChanges();

  MainView& view_;
  host::HostState& host_;
  const Services& services_;
  WindowPlatform platform_;
  // The summary and the run reach the window's controls through this.
  WindowRun run_;
  LatestReport report_;
  // The limit box's start-up text when the stored limit could not be read.
  std::optional<std::string> unreadLimit_;
  bool inRun_ = false;  // from the Run click until the run has returned

  std::int16_t IsLoading = host::kFalse;
  exporting::DrillFormat format_;  // Options > Drill file format
  std::string ExportFolder;
  std::int32_t ViaCount = 0;
  // The start-up found no editor: the first Refresh that finds one fills the
  // inputs, so that the folder and offsets are not left empty for good.
  bool fillPending_ = false;
};

}  // namespace quorvane::mainwindow
