#pragma once
// The main window's controls as its logic sees them, without a toolkit. The
// Qt window and the native Windows dialog each implement this; MainPresenter
// holds the state and every command and drives the controls only through it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "export/run_record.h"
#include "viadefs/main_window_link.h"

namespace quorvane::mainwindow {

// The window's controls by their object names. Text and SetText take the
// five text boxes only; SetEnabled takes any of them.
enum class Control {
  cmdSetVias,
  cmdRefresh,
  txbExportFolder,
  cmdBrowse,
  txbFnamePrefix,
  chkPartialViasOnly,
  txbStackedSizeMax,
  TxbOffsetX,
  TxbOffsetY,
  cmdRun,
  cmdClose,
  cmdExplore,
};

class MainView {
 public:
  virtual ~MainView() = default;

  virtual void SetTitle(const std::string& title) = 0;
  // Label1, lines separated by CR LF. Must be on screen when this returns:
  // a run holds the thread between two captions.
  virtual void SetStatusCaption(const std::string& caption) = 0;

  virtual std::string Text(Control box) const = 0;
  // Runs the box's change handler at once when the text changes, as the
  // window system does for a change made from code.
  virtual void SetText(Control box, const std::string& text) = 0;
  virtual bool PartialOnlyChecked() const = 0;
  // Set the way the settings set every check box; runs the click handler.
  virtual void SetPartialOnlyChecked(bool checked) = 0;
  // Options > Write file attributes, a check item of the window's menu. Set
  // from code it runs the click handler, as the partial-only box does.
  virtual bool AttributesChecked() const = 0;
  virtual void SetAttributesChecked(bool checked) = 0;
  // Options > Drill file format: the choice shown checked, and the digits
  // of the other unit disabled. Set from code, it runs no handler.
  virtual void ShowDrillFormat(const exporting::DrillFormat& format) { (void)format; }
  // Label2, the line that names the files' format.
  virtual void SetOutputCaption(const std::string& caption) { (void)caption; }
  virtual void SetEnabled(Control control, bool enabled) = 0;
  // A button's caption.
  virtual void SetCaption(Control button, const std::string& caption) = 0;
  // Makes cmdRefresh visible.
  virtual void ShowRefresh() = 0;

  // The run's signs of life: the wait cursor over the window (not over its
  // message boxes), the progress bar of the status bar, and the window
  // system's pending events handled now, repaints and clicks alike, since a
  // run holds the thread. Only what the run left enabled can be clicked.
  virtual void SetWaitCursor(bool wait) = 0;
  virtual void ShowProgress(bool shown) = 0;
  // total 0: nothing to count yet.
  virtual void SetProgress(std::int32_t done, std::int32_t total) = 0;
  virtual void ProcessEvents() = 0;

  // The system's modal folder chooser owned by this window, opened at
  // startFolder; nullopt when the user cancelled. May throw Failure.
  virtual std::optional<std::string> PickFolder(const std::string& title,
                                                const std::string& startFolder) = 0;
  // Creates, loads and shows the via setup dialog over link (which hides
  // this window), or brings it forward when it is already open.
  virtual void OpenViaSetup(viadefs::MainWindowLink& link) = 0;
  virtual void SetVisible(bool visible) = 0;

  // The Report button beside Run: shown after a run that wrote files. A view
  // without a report window leaves both as they are.
  virtual void SetReportAvailable(bool available) { (void)available; }
  // Opens the report window on the run's record, in place of one already open.
  virtual void OpenReport(std::shared_ptr<const exporting::RunRecord> record) { (void)record; }
  // The drill checks' Options entries: "Check only" (a run that writes no
  // file) and the two limits' fields. A view without them runs with the
  // stored limits and writes its files.
  virtual bool CheckOnlyChecked() const { return false; }
  virtual bool HasCheckLimitFields() const { return false; }
  virtual std::string MinHoleSpacingText() const { return std::string(); }
  virtual std::string MaxStackText() const { return std::string(); }
  // Set from code, as the boxes are; the edit handlers do not run.
  virtual void SetCheckLimitTexts(const std::string& minHoleSpacing, const std::string& maxStack) {
    (void)minHoleSpacing;
    (void)maxStack;
  }

  // Ends the program at once, without running another handler.
  virtual void EndProgram() = 0;
};

}  // namespace quorvane::mainwindow
