#include "mainwindow/main_presenter.h"

#include <optional>

#include "export/check_settings.h"
#include "export/drill_format_setting.h"
#include "export/editor_state/left_changes.h"
#include "export/one_run.h"
#include "export/start_up_inputs.h"
#include "host/busy_wait.h"
#include "host/design_summary.h"
#include "host/failure.h"
#include "quorvane_version.h"
#include "settings/keys.h"
#include "settings/settings.h"

namespace quorvane::mainwindow {
namespace {

constexpr const char* kTitleStem = "Quorvane output V.";
constexpr const char* kNoSession = "No Layout session detected.";
constexpr const char* kBrowseTitle = "Please browse to select export folder...";

// Marks the presenter busy with a run for as long as the scope lasts.
class InRun {
 public:
  explicit InRun(bool& flag) : flag_(flag) { flag_ = true; }
  ~InRun() { flag_ = false; }
  InRun(const InRun&) = delete;
  InRun& operator=(const InRun&) = delete;

 private:
  bool& flag_;
};

// The start-up values straight into the boxes. Setting a box from code fires
// its handler, which IsLoading keeps from storing anything.
class StartUpBoxes : public exporting::StartUpTarget {
 public:
  StartUpBoxes(MainView& view, std::optional<std::string>& unreadLimit,
               std::function<void(const exporting::DrillFormat&)> format)
      : view_(view), unreadLimit_(unreadLimit), format_(std::move(format)) {
    unreadLimit_.reset();
  }
  void SetExportFolder(const std::string& text) override {
    view_.SetText(Control::txbExportFolder, text);
  }
  void SetPrefix(const std::string& text) override { view_.SetText(Control::txbFnamePrefix, text); }
  void SetSizeLimit(const std::string& text) override {
    view_.SetText(Control::txbStackedSizeMax, text);
  }
  void SizeLimitUnread(const std::string& shown) override { unreadLimit_ = shown; }
  void SetPartialOnly(bool partialOnly) override { view_.SetPartialOnlyChecked(partialOnly); }
  void SetAttributes(bool attributes) override { view_.SetAttributesChecked(attributes); }
  void SetCheckLimits(const std::string& minHoleSpacing, const std::string& maxStack) override {
    view_.SetCheckLimitTexts(minHoleSpacing, maxStack);
  }
  void SetOffsets(const std::string& x, const std::string& y) override {
    view_.SetText(Control::TxbOffsetX, x);
    view_.SetText(Control::TxbOffsetY, y);
  }
  void SetDrillFormat(const exporting::DrillFormat& format) override { format_(format); }

 private:
  MainView& view_;
  std::optional<std::string>& unreadLimit_;
  std::function<void(const exporting::DrillFormat&)> format_;
};

// The drill checks' Options entries into the run's inputs.
void AddCheckInputs(const MainView& view, exporting::RunInputs& inputs) {
  inputs.dryRun = view.CheckOnlyChecked();
  if (view.HasCheckLimitFields()) {
    inputs.minHoleSpacing = view.MinHoleSpacingText();
    inputs.maxStack = view.MaxStackText();
  }
}

}  // namespace

MainPresenter::MainPresenter(MainView& view, host::HostState& host, const Services& services,
                             WindowPlatform platform)
    : view_(view),
      host_(host),
      services_(services),
      platform_(std::move(platform)),
      run_(view, platform_.now) {}

void MainPresenter::StartUp() {
  host::BusyNoticeScope busyNotice(
      [this](const std::string& text) { view_.SetStatusCaption(text); });
  WhileLoading([this] {
    view_.SetTitle(std::string(kTitleStem) + QUORVANE_VERSION);
    if (!host::ConnectToLayout(host_.LayoutSession, host_.attach)) {
      services_.messages.Show(exporting::kNoSessionText);
      view_.ShowRefresh();
      fillPending_ = true;
      return;
    }
    PutBackLeftChanges();
    host::ShowDesignSummary(host_, ViaCount, run_);
    FillInputs();
  });
}

bool MainPresenter::WhileLoading(const std::function<void()>& steps) {
  IsLoading = host::kTrue;
  try {
    steps();
  } catch (...) {
    // Down before the message: the window is the user's again from here on.
    IsLoading = host::kFalse;
    services_.messages.Show(FailureReport(CurrentFailure(), "."));
    return false;
  }
  IsLoading = host::kFalse;
  return true;
}

void MainPresenter::FillInputs() {
  if (!host_.LayoutSession) throw Failure::ObjectMissing();
  StartUpBoxes boxes(view_, unreadLimit_,
                     [this](const exporting::DrillFormat& f) { TakeDrillFormat(f); });
  // A failure reported on the way was the user's to read; the boxes show
  // what could be filled either way.
  exporting::FillStartUpInputs(*host_.LayoutSession, services_, boxes);
}

void MainPresenter::RefreshCommand() {
  host::BusyNoticeScope busyNotice(
      [this](const std::string& text) { view_.SetStatusCaption(text); });
  if (!host::ConnectToLayout(host_.LayoutSession, host_.attach)) {
    services_.messages.Show(kNoSession);
    return;
  }
  PutBackLeftChanges();
  try {
    host::ShowDesignSummary(host_, ViaCount, run_);
  } catch (...) {
    services_.messages.Show(FailureReport(CurrentFailure(), " in function 'cmdRefresh'."));
    return;
  }
  if (fillPending_ && WhileLoading([this] { FillInputs(); })) fillPending_ = false;
}

void MainPresenter::PutBackLeftChanges() {
  if (!platform_.journal || !host_.LayoutSession) return;
  try {
    // Held meanwhile, so that a run starting elsewhere does not put the same
    // editor back a second time; a run going elsewhere holds its own record.
    (void)exporting::WithOneRun(
        platform_.runLock, services_, exporting::WhenHeld::kQuiet, ".", [this] {
          const exporting::LeftOutcome left =
              exporting::PutBackLeftChanges(*platform_.journal, *host_.LayoutSession);
          for (const std::string& text : left.messages) services_.messages.Show(text);
        });
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + ".");
  }
}

void MainPresenter::BrowseCommand() {
  std::string chosen;
  try {
    if (!host_.LayoutSession) throw Failure::ObjectMissing();
    const std::string start = exporting::HostFolderText(*host_.LayoutSession);
    chosen = BrowseDirectory(kBrowseTitle, start);
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'cmdBrowse'.");
    return;
  }
  // The separator goes on even when the path already ends in one.
  view_.SetText(Control::txbExportFolder,
                chosen.empty() ? std::string() : chosen + platform_.folderSeparator);
}

std::string MainPresenter::BrowseDirectory(const std::string& title,
                                           const std::string& startFolder) {
  try {
    const std::optional<std::string> chosen = view_.PickFolder(title, startFolder);
    return chosen ? *chosen : startFolder;
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'BrowseDirectory'.");
    return std::string();
  }
}

void MainPresenter::ExploreCommand() {
  if (!host::ConnectToLayout(host_.LayoutSession, host_.attach)) {
    services_.messages.Show(kNoSession);
    return;
  }
  try {
    platform_.fileManager.OpenFolder(view_.Text(Control::txbExportFolder));
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'cmdExplore'.");
  }
}

void MainPresenter::CloseCommand() { view_.EndProgram(); }

void MainPresenter::RunCommand() {
  if (run_.running()) {
    run_.RequestStop();
    return;
  }
  // A click that reaches here while the run is still starting up (inside a
  // call that handles events) must not start a second run on top of it.
  if (inRun_) return;
  InRun inRun(inRun_);
  exporting::RunInputs inputs;
  inputs.exportFolder = view_.Text(Control::txbExportFolder);
  inputs.partialOnly = view_.PartialOnlyChecked();
  inputs.sizeLimit = view_.Text(Control::txbStackedSizeMax);
  // The 0 shown for a stored limit that could not be read is not stored back
  // until the user puts a value of their own into the box.
  if (unreadLimit_ && inputs.sizeLimit == *unreadLimit_) {
    inputs.storeSizeLimit = false;
  } else {
    unreadLimit_.reset();
  }
  inputs.offsetX = view_.Text(Control::TxbOffsetX);
  inputs.offsetY = view_.Text(Control::TxbOffsetY);
  inputs.prefix = view_.Text(Control::txbFnamePrefix);
  inputs.attributes = view_.AttributesChecked();
  inputs.format = format_;
  AddCheckInputs(view_, inputs);
  exporting::RunContext context{host_,        services_, platform_.scratchFolder,
                                ExportFolder, ViaCount,  platform_.runLock};
  context.journal = platform_.journal;
  // The report belongs to the latest run: gone while this one goes, back
  // only when it wrote files, since after one that wrote none the files on
  // the disk are no longer the latest run's.
  view_.SetReportAvailable(false);
  context.record = report_.ForRun();
  exporting::cmdRun(context, inputs, run_);
  view_.SetReportAvailable(report_.RunEnded());
}

void MainPresenter::ReportCommand() {
  if (report_.available()) view_.OpenReport(report_.record());
}

bool MainPresenter::CloseRequested() {
  if (!inRun_) return true;
  run_.RequestStop();
  return false;
}

void MainPresenter::SetViasCommand() { view_.OpenViaSetup(*this); }

void MainPresenter::PrefixChanged() {
  if (loading()) return;
  settings::SavepaSetting(services_, settings::keys::kFNprefix,
                          view_.Text(Control::txbFnamePrefix));
}

void MainPresenter::PartialOnlyClicked() {
  if (loading()) return;
  try {
    settings::SavepaSettingBool(services_, settings::keys::kPartialonly,
                                view_.PartialOnlyChecked());
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'chkPartialViasOnly'.");
  }
}

void MainPresenter::AttributesClicked() {
  if (loading()) return;
  try {
    settings::SavepaSettingBool(services_, settings::keys::kX2attributes,
                                view_.AttributesChecked());
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'mnuWriteAttributes'.");
  }
}

void MainPresenter::TakeDrillFormat(const exporting::DrillFormat& format) {
  format_ = format;
  view_.ShowDrillFormat(format_);
  view_.SetOutputCaption(exporting::OutputLineText(format_));
  if (!loading()) exporting::StoreDrillFormat(services_, format_);
}

void MainPresenter::DrillUnitsChosen(exporting::DrillUnits units) {
  exporting::DrillFormat format = format_;
  if (format.units != units) {
    format.units = units;
    exporting::SetDefaultDigits(format);
  }
  TakeDrillFormat(format);
}

void MainPresenter::DrillDigitsChosen(const std::string& digits) {
  exporting::DrillFormat format = format_;
  // The digits name their unit, so a menu that offered the other unit's
  // digits still makes a whole format.
  if (const auto units = exporting::UnitsOfDigits(digits)) format.units = *units;
  if (!exporting::SetDigits(format, digits)) exporting::SetDefaultDigits(format);
  TakeDrillFormat(format);
}

void MainPresenter::DrillZerosChosen(exporting::DrillZeros zeros) {
  exporting::DrillFormat format = format_;
  format.zeros = zeros;
  TakeDrillFormat(format);
}

void MainPresenter::CheckLimitsEdited() {
  if (loading()) return;
  if (const auto spacing =
          exporting::MinHoleSpacingValue(services_.locale, view_.MinHoleSpacingText())) {
    exporting::StoreMinHoleSpacing(services_, *spacing);
  }
  if (const auto depth = exporting::MaxStackValue(services_.locale, view_.MaxStackText())) {
    exporting::StoreMaxStack(services_, *depth);
  }
}

void MainPresenter::SetMainWindowVisible(bool visible) { view_.SetVisible(visible); }

}  // namespace quorvane::mainwindow
