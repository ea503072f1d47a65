#include "export/run.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "export/drill_name_length.h"
#include "export/drill_prefix.h"
#include "export/editor_state/left_changes.h"
#include "export/export_folder_text.h"
#include "export/one_run.h"
#include "export/run_end.h"
#include "export/run_steps.h"
#include "host/busy_wait.h"
#include "host/call_wait.h"
#include "host/failure.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace {

// SetRunning(true) for the lifetime of the object, false however it ends.
class RunningState {
 public:
  explicit RunningState(RunView& view) : view_(view) { view_.SetRunning(true); }
  ~RunningState() {
    try {
      view_.SetRunning(false);
    } catch (...) {
    }
  }
  RunningState(const RunningState&) = delete;
  RunningState& operator=(const RunningState&) = delete;

 private:
  RunView& view_;
};

void ShowAll(const Services& services, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) services.messages.Show(text);
}

// An editor left locked or in millimetres by an earlier run is put back
// before this one reads its unit. An outcome when the run must not go on:
// refused while a live run holds the editor, ended when it could not be put
// back (a run would read the left unit as the editor's own).
std::optional<RunOutcome> PutBackFirst(RunContext& context) {
  if (!context.journal) return std::nullopt;
  const LeftOutcome left = PutBackLeftChanges(*context.journal, *context.host.LayoutSession);
  // Put back, or a record set aside, it is news about the editor, not a
  // failure of this run.
  for (const std::string& text : left.messages) {
    if (left.state != LeftState::kFailed && left.state != LeftState::kHeld) {
      context.services.messages.Notice(text);
    } else {
      context.services.messages.Show(text);
    }
  }
  if (left.state == LeftState::kHeld) return RefusedAsAnotherRun(context.services);
  if (left.state == LeftState::kFailed) return RunOutcome::kEnded;
  return std::nullopt;
}

// The folder as pasted (in quotes) is the folder; one the system would take
// for another is refused. The box then shows what the run uses.
bool TakeExportFolderText(RunInputs& inputs, const Services& services, RunView& view) {
  const std::string folder = ExportFolderFromText(inputs.exportFolder);
  if (const std::optional<std::string> refusal = ExportFolderRefusal(folder)) {
    services.messages.Show(*refusal);
    return false;
  }
  if (folder != inputs.exportFolder) view.SetExportFolderText(folder);
  inputs.exportFolder = folder;
  return true;
}

RunOutcome Cancelled(RunView& view) {
  view.SetStatusCaption(kCancelledText);
  return RunOutcome::kCancelled;
}

// The boxes a run can refuse before the editor is asked anything: a prefix
// that cannot name the files would cost a whole reading and write nothing,
// or write elsewhere. False when refused, the refusal shown.
bool TakeBoxes(RunInputs& given, const Services& services, RunView& view) {
  if (const std::optional<std::string> refusal = DrillPrefixRefusal(given.prefix)) {
    services.messages.Show(*refusal);
    return false;
  }
  if (!TakeExportFolderText(given, services, view)) return false;
  if (const std::optional<std::string> refusal =
          DrillNameLengthRefusal(given.exportFolder, given.prefix, 0, given.attributes)) {
    services.messages.Show(*refusal);
    return false;
  }
  return true;
}

// The run once the editor answers, each way out said in the user's words
// after the guards inside RunLocked have released the editor.
RunOutcome RunAttached(RunContext& context, const RunInputs& given, RunView& view,
                       const host::GiveUpScope& giveUp) {
  // What could not be put back is said after the run's own message.
  std::vector<std::string> putBackProblems;
  try {
    if (const std::optional<RunOutcome> refused = PutBackFirst(context)) return *refused;
    host::ShowDesignSummary(context.host, context.viaCount, view);
    // The last pair's name is the longest; the summary has just read how
    // many layers there are, and the editor is not locked yet.
    if (const std::optional<std::string> refusal = DrillNameLengthRefusal(
            given.exportFolder, given.prefix, context.host.CurrentLayerCount, given.attributes)) {
      return EndWith(view, context.services, *refusal);
    }
    if (context.prefixAccepted) context.prefixAccepted();
    const RunOutcome outcome = RunLocked(context, given, view, putBackProblems);
    ShowAll(context.services, putBackProblems);
    return outcome;
  } catch (const RunStopped&) {
    ShowAll(context.services, putBackProblems);
    return Cancelled(view);
  } catch (const RunReported& ended) {
    if (giveUp.gaveUp()) return Cancelled(view);
    ShowAll(context.services, ended.reports);
    if (!ended.reports.empty()) view.ShowEnded(ended.reports.back());
    ShowAll(context.services, putBackProblems);
    return RunOutcome::kEnded;
  } catch (...) {
    if (giveUp.gaveUp()) return Cancelled(view);
    const RunOutcome outcome =
        EndWith(view, context.services, FailureReport(CurrentFailure(), " in 'cmdRun'."));
    ShowAll(context.services, putBackProblems);
    return outcome;
  }
}

// The run once it holds the one-run lock and has started up.
RunOutcome RunStarted(RunContext& context, RunInputs& given, RunView& view) {
  host::HostState& host = context.host;
  if (view.StopRequested()) return Cancelled(view);
  if (!TakeBoxes(given, context.services, view)) return RunOutcome::kEnded;
  // A Cancel or a signal while the editor does not answer ends the call
  // waited for, not only the run at its next via.
  host::GiveUpScope giveUp([&view] { return view.StopRequested(); });
  // The progress stays as it stood: only the line above it says why.
  host::BusyNoticeScope busyNotice([&view](const std::string& text) { view.ShowBusy(text); });
  if (!host::ConnectToLayout(host.LayoutSession, host.attach)) {
    if (giveUp.gaveUp()) return Cancelled(view);
    context.services.messages.Show(kNoSessionText);
    view.ShowRefresh();
    return RunOutcome::kEnded;
  }
  return RunAttached(context, given, view, giveUp);
}

// The run once it holds the one-run lock.
RunOutcome RunHeld(RunContext& context, const RunInputs& inputs, RunView& view) {
  RunningState running(view);
  RunInputs given = inputs;
  if (context.startUp) {
    if (const std::optional<RunOutcome> ended = context.startUp(given)) return *ended;
  }
  const RunOutcome outcome = RunStarted(context, given, view);
  if (context.afterRun) context.afterRun(outcome);
  return outcome;
}

}  // namespace

RunOutcome cmdRun(RunContext& context, const RunInputs& inputs, RunView& view) {
  // However this run ends, an earlier run's record is not its report.
  if (context.record) *context.record = RunRecord{};
  // With a start-up, taking the lock is the first of its steps.
  const std::string failureTail = context.startUp ? "." : " in 'cmdRun'.";
  RunOutcome outcome = RunOutcome::kEnded;
  if (const std::optional<RunOutcome> kept =
          WithOneRun(context.runLock, context.services, WhenHeld::kSay, failureTail,
                     [&] { outcome = RunHeld(context, inputs, view); })) {
    return *kept;
  }
  return outcome;
}

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(platform::PathFromUtf8(path), ec) && !ec;
}

std::string DesignFolder(host::Design& design) {
  const std::string fullName = design.FullName();
  const std::string name = design.Name();
  if (name.size() > fullName.size()) {
    throw Failure(err::kInvalidCall, "Invalid procedure call or argument");
  }
  return fullName.substr(0, fullName.size() - name.size());
}

std::string HostFolderText(host::Application& app) {
  return app.GetConfigParamString("directories", " CAMDir", " C:\\PADS Projects\\");
}

}  // namespace quorvane::exporting
