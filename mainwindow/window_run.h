#pragma once
// The export run as the main window shows it. While a run holds the thread,
// every control but the Run button is locked, Run reads "Cancel", the cursor
// waits, the status bar counts, and the window system's events are handled
// every few dozen milliseconds so the window keeps being repainted and the
// Cancel click gets through. Plain C++ over the MainView.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "export/run.h"
#include "mainwindow/main_view.h"

namespace quorvane::mainwindow {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

class WindowRun : public exporting::RunView {
 public:
  // The longest stretch between two rounds of events while a run polls; well
  // under the 100 ms after which a window looks frozen.
  static constexpr std::chrono::milliseconds kEventInterval{40};

  explicit WindowRun(MainView& view, Clock now = std::chrono::steady_clock::now);

  // Cancel: the Run button while a run is going, or the window's own close
  // control. The run stops at its next poll; outside a run this does nothing.
  void RequestStop();
  bool running() const { return running_; }

  // exporting::RunView
  void SetRunEnabled(bool enabled) override;
  void SetStatusCaption(const std::string& caption) override;
  void ShowRefresh() override;
  void SetExportFolderText(const std::string& text) override;
  void SetSizeLimitEnabled(bool enabled) override;
  void SetRunning(bool running) override;
  void SetProgress(std::int32_t done, std::int32_t total) override;
  bool StopRequested() override;
  void ShowEnded(const std::string& reason) override;

 private:
  // The state a control has outside a run.
  bool EnabledAtRest(Control control) const;

  MainView& view_;
  Clock now_;
  bool running_ = false;
  bool stopRequested_ = false;
  // What the summary and the run last asked for; shown once the run is over.
  bool runEnabled_ = true;
  bool sizeLimitEnabled_ = true;
  std::chrono::steady_clock::time_point lastEvents_{};
  bool eventsYet_ = false;  // a round of events has run in this run
};

}  // namespace quorvane::mainwindow
