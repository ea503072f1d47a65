#pragma once
// The main window's controls as plain values, for the presenter's tests
// without a toolkit: texts, enabled states, captions and the run's signs of
// life recorded; SetText and the check box run the presenter's handlers at
// once, as the window systems do for changes made from code.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/main_presenter.h"
#include "mainwindow/main_view.h"

namespace quorvane::testsupport {

using namespace quorvane::mainwindow;

class FakeMainView : public MainView {
 public:
  // Handlers run only once a presenter is attached.
  void Attach(MainPresenter& presenter) { presenter_ = &presenter; }

  void SetTitle(const std::string& t) override { title = t; }
  void SetStatusCaption(const std::string& caption) override { captions.push_back(caption); }
  std::string Text(Control box) const override {
    const auto it = texts.find(box);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(Control box, const std::string& text) override {
    if (Text(box) == text) return;
    texts[box] = text;
    if (presenter_ && box == Control::txbFnamePrefix) presenter_->PrefixChanged();
  }
  bool PartialOnlyChecked() const override { return checked; }
  void SetPartialOnlyChecked(bool value) override {
    if (value == checked) return;
    checked = value;
    if (presenter_) presenter_->PartialOnlyClicked();
  }
  bool AttributesChecked() const override { return attributes; }
  void SetAttributesChecked(bool value) override {
    if (value == attributes) return;
    attributes = value;
    if (presenter_) presenter_->AttributesClicked();
  }
  void SetEnabled(Control control, bool value) override { enabled[control] = value; }
  void SetCaption(Control button, const std::string& caption) override {
    buttonCaptions[button] = caption;
  }
  void ShowRefresh() override { refreshShown = true; }
  void SetWaitCursor(bool wait) override { waitCursor = wait; }
  void ShowProgress(bool shown) override { progressShown = shown; }
  void SetProgress(std::int32_t done, std::int32_t total) override {
    progress.emplace_back(done, total);
  }
  void ProcessEvents() override {
    ++eventRounds;
    if (onEvents) onEvents();
  }
  std::optional<std::string> PickFolder(const std::string&, const std::string& start) override {
    return start;
  }
  void OpenViaSetup(viadefs::MainWindowLink&) override { ++viaSetupOpened; }
  void SetVisible(bool value) override { visible = value; }
  void EndProgram() override { ++ended; }
  void SetReportAvailable(bool available) override { reportAvailable = available; }
  void OpenReport(std::shared_ptr<const exporting::RunRecord> record) override {
    reports.push_back(std::move(record));
  }

  // Enabled unless something disabled it, as every control starts.
  bool IsEnabled(Control control) const {
    const auto it = enabled.find(control);
    return it == enabled.end() || it->second;
  }

  std::string title;
  std::vector<std::string> captions;
  std::map<Control, std::string> texts;
  bool checked = false;
  bool attributes = false;  // Options > Write file attributes
  std::map<Control, bool> enabled;
  std::map<Control, std::string> buttonCaptions;
  bool refreshShown = false;
  bool waitCursor = false;
  bool progressShown = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;
  int eventRounds = 0;
  // What the user does while the run hands the events over (a click, a close).
  std::function<void()> onEvents;
  int viaSetupOpened = 0;
  bool visible = true;
  int ended = 0;
  bool reportAvailable = false;
  std::vector<std::shared_ptr<const exporting::RunRecord>> reports;  // each OpenReport

 private:
  MainPresenter* presenter_ = nullptr;
};

}  // namespace quorvane::testsupport
