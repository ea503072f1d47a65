#include "mainwindow/window_run.h"

namespace quorvane::mainwindow {
namespace {

constexpr const char* kRunCaption = "Run";
constexpr const char* kCancelCaption = "Cancel";

// Every control a run locks: all but cmdRun, which turns into Cancel.
constexpr Control kLocked[] = {
    Control::cmdSetVias,        Control::cmdRefresh,     Control::txbExportFolder,
    Control::cmdBrowse,         Control::txbFnamePrefix, Control::chkPartialViasOnly,
    Control::txbStackedSizeMax, Control::TxbOffsetX,     Control::TxbOffsetY,
    Control::cmdClose,          Control::cmdExplore,
};

}  // namespace

WindowRun::WindowRun(MainView& view, Clock now) : view_(view), now_(std::move(now)) {}

void WindowRun::RequestStop() {
  if (running_) stopRequested_ = true;
}

bool WindowRun::EnabledAtRest(Control control) const {
  switch (control) {
    case Control::cmdRun:
      return runEnabled_;
    case Control::txbStackedSizeMax:
      return sizeLimitEnabled_;
    default:
      return true;
  }
}

void WindowRun::SetRunEnabled(bool enabled) {
  runEnabled_ = enabled;
  // During a run the button is Cancel and stays usable whatever the design.
  if (!running_) view_.SetEnabled(Control::cmdRun, enabled);
}

void WindowRun::SetSizeLimitEnabled(bool enabled) {
  sizeLimitEnabled_ = enabled;
  if (!running_) view_.SetEnabled(Control::txbStackedSizeMax, enabled);
}

void WindowRun::SetStatusCaption(const std::string& caption) { view_.SetStatusCaption(caption); }

// The status line holds one line: a message of several keeps its first.
void WindowRun::ShowEnded(const std::string& reason) {
  view_.SetStatusCaption(reason.substr(0, reason.find_first_of("\r\n")));
}

void WindowRun::ShowRefresh() { view_.ShowRefresh(); }

void WindowRun::SetExportFolderText(const std::string& text) {
  view_.SetText(Control::txbExportFolder, text);
}

void WindowRun::SetRunning(bool running) {
  running_ = running;
  stopRequested_ = false;
  eventsYet_ = false;
  for (Control control : kLocked) {
    view_.SetEnabled(control, running ? false : EnabledAtRest(control));
  }
  view_.SetCaption(Control::cmdRun, running ? kCancelCaption : kRunCaption);
  view_.SetEnabled(Control::cmdRun, running ? true : EnabledAtRest(Control::cmdRun));
  view_.SetWaitCursor(running);
  if (running) view_.SetProgress(0, 0);
  view_.ShowProgress(running);
}

void WindowRun::SetProgress(std::int32_t done, std::int32_t total) {
  view_.SetProgress(done, total);
}

bool WindowRun::StopRequested() {
  if (!running_) return false;
  const auto now = now_();
  if (!eventsYet_ || now - lastEvents_ >= kEventInterval) {
    eventsYet_ = true;
    lastEvents_ = now;
    // A Cancel click or a close of the window lands in RequestStop from here.
    view_.ProcessEvents();
  }
  return stopRequested_;
}

}  // namespace quorvane::mainwindow
