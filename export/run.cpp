#include "export/run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "export/drill_name_length.h"
#include "export/drill_prefix.h"
#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/editor_state/editor_changes.h"
#include "export/editor_state/left_changes.h"
#include "export/export_folder_text.h"
#include "export/file_attributes.h"
#include "export/job_file.h"
#include "export/layer_pairs.h"
#include "export/read_back.h"
#include "export/run_checks.h"
#include "export/run_end.h"
#include "export/run_lock_hold.h"
#include "export/stale_files.h"
#include "host/busy_wait.h"
#include "host/call_wait.h"
#include "host/failure.h"
#include "platform/file_access.h"
#include "settings/keys.h"
#include "settings/settings.h"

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

RunOutcome EndWith(RunView& view, const Services& services, const std::string& message) {
  services.messages.Show(message);
  view.ShowEnded(message);
  return RunOutcome::kEnded;
}

void StopPoint(RunView& view) {
  if (view.StopRequested()) throw RunStopped{};
}

std::shared_ptr<host::Design> ActiveDesign(host::Application& app) {
  std::shared_ptr<host::Design> design = app.ActiveDocument();
  if (!design) throw Failure::ObjectMissing();
  return design;
}

// The fallback to the design's folder, asked for with OK and Cancel. False
// when the user cancelled.
bool SettleExportFolder(RunContext& context, host::Design& design, RunView& view) {
  context.exportFolder = DesignFolder(design);
  const bool ok = context.services.messages.AskOkCancel(
      "No export folder defined.\r\nClick 'Ok'  to use job file folder '" + context.exportFolder +
      "' or Cancel.");
  if (ok) view.SetExportFolderText(context.exportFolder);
  return ok;
}

// The names are the folder text plus the file name: "out/tg" would put
// "out/tgPVias1-2.drl" beside the folder instead of into it.
void EndWithSeparator(std::string& folder) {
  const char native = static_cast<char>(std::filesystem::path::preferred_separator);
  if (folder.empty() || folder.back() == '/' || folder.back() == native) return;
  folder += native;
}

double OffsetValue(const LocaleNumbers& locale, const std::string& text) {
  const std::optional<double> value = locale.ToDouble(text);
  if (!value) throw Failure::TypeMismatch();
  return *value;
}

bool AnyTool(const std::vector<LayerPair>& pairs) {
  for (const LayerPair& pair : pairs) {
    if (!pair.Tools.empty()) return true;
  }
  return false;
}

bool AnyHit(const std::vector<LayerPair>& pairs) {
  for (const LayerPair& pair : pairs) {
    if (pair.HitCount > 0) return true;
  }
  return false;
}

// The report's view of the design, read only when a report is wanted. The
// report is not worth a failed run: a name the editor will not give stays
// empty.
void RecordDesign(RunRecord& record, host::Design& design) {
  try {
    record.designName = design.Name();
    record.designFolder = DesignFolder(design);
  } catch (...) {
  }
}

constexpr const char* kCheckOnlyText = "Check only: no drill file was written.";

RunOutcome RunLocked(RunContext& context, const RunInputs& inputs, RunView& view,
                     std::vector<std::string>& putBackProblems) {
  const Services& services = context.services;
  const auto startedAt = std::chrono::system_clock::now();
  // Held for the whole run, so that the guards' editor outlives them.
  const std::shared_ptr<host::Application> session = context.host.LayoutSession;
  host::Application& app = *session;

  StopPoint(view);
  EditorChanges changes(app, context.journal, putBackProblems);
  // A run whose lock file another one did not meet (the second line of
  // defence) is still held off by that run's record of this editor.
  if (!changes.Lock()) {
    services.messages.Show(kAnotherRunText);
    return RunOutcome::kRefused;
  }

  if (!ReadViaTypes(context.host, context.scratchFolder, services)) {
    if (host::CallGivenUp()) throw RunStopped{};
    return EndWith(view, services, "Failed to recognize through vias from Layout.");
  }

  context.exportFolder = inputs.exportFolder;
  std::shared_ptr<host::Design> design = ActiveDesign(app);
  // Asked once for an empty box and once more when that folder is missing.
  const bool settled =
      (!context.exportFolder.empty() || SettleExportFolder(context, *design, view)) &&
      (FolderExists(context.exportFolder) || SettleExportFolder(context, *design, view));
  if (!settled) {
    view.ShowEnded("No export folder defined.");
    return RunOutcome::kEnded;
  }
  EndWithSeparator(context.exportFolder);

  const bool partialOnly = inputs.partialOnly;
  view.SetSizeLimitEnabled(partialOnly);

  const std::optional<double> limit = services.locale.ToDouble(inputs.sizeLimit);
  if (!limit) {
    return EndWith(view, services, "The value for 'Partial vias less than' must be numeric.");
  }
  if (inputs.storeSizeLimit) {
    settings::SavepaSettingDbl(services, settings::keys::kPartialmaxsize, *limit);
  }
  std::string refusal;
  const std::optional<CheckLimits> checkLimits = RunCheckLimits(inputs, services.locale, refusal);
  if (!checkLimits) return EndWith(view, services, refusal);

  const double offsetX = OffsetValue(services.locale, inputs.offsetX);
  const double offsetY = OffsetValue(services.locale, inputs.offsetY);

  StopPoint(view);
  const std::int16_t originalUnit = design->unit();
  changes.SwitchUnit(design, originalUnit, host::units::kMillimetres);

  ReadObserver observer;
  observer.caption = [&view](const std::string& caption) { view.SetStatusCaption(caption); };
  // The reading's total is every via of the design, in a pair or not.
  std::int64_t viasRead = -1;
  observer.progress = [&view, &viasRead](std::int32_t done, std::int32_t total) {
    viasRead = total;
    view.SetProgress(done, total);
  };
  observer.stop = [&view] { return view.StopRequested(); };
  // Another program (or a run that lost its lock) may switch the unit under
  // the reading, if only for a moment: the positions are then in another.
  observer.unitChanged = [&design] { return design->unit() != host::units::kMillimetres; };
  std::vector<LayerPair> pairs = BuildLayerPairs(*design, offsetX, offsetY, observer);
  // Another program (or a run that lost its lock) may have switched the unit
  // under the reading: the positions are then in some other unit.
  if (design->unit() != host::units::kMillimetres) throw RunReported{{kUnitChangedText}};

  std::vector<std::string> names;
  bool reported = !GenerateFilenames(pairs, context.exportFolder, inputs.prefix, services, names);
  if (context.record) RecordDesign(*context.record, *design);
  // Read while the editor is still ours: every file names the design.
  RunAttributes attributes;
  if (inputs.attributes) {
    attributes.designName = design->Name();
    attributes.designFile = design->FullName();
    attributes.creationDate = IsoWithOffset(startedAt, LocalOffsetMinutes(startedAt));
  }

  changes.PutBack();
  // The last chance to stop: once writing has begun, the files are finished
  // as a set, since a half-new set is worse than either whole one.
  StopPoint(view);
  // The job file is a file of the set too; the outputs must not meet it.
  const std::string jobPath =
      inputs.attributes ? context.exportFolder + JobFileName(inputs.prefix) : std::string();
  if (context.checkOutputs) {
    if (const std::string problem = context.checkOutputs(names, jobPath); !problem.empty()) {
      return EndWith(view, services, problem);
    }
  }

  reported |= !CollectDrillSizes(pairs, partialOnly ? host::kTrue : host::kFalse, *limit, services);
  DrillChecks checks;
  SetChanges setChanges;
  const bool checked = CheckSet(pairs, names, *checkLimits, context.exportFolder, inputs.prefix,
                                services, checks, setChanges);
  std::string jobFile;
  std::size_t filesDone = 0;
  std::vector<std::string> stale;
  bool written = false;
  if (!inputs.dryRun) {
    std::vector<std::string> attributeLines;
    if (inputs.attributes) {
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        attributeLines.push_back(DrillAttributeLines(attributes, i, pairs.size()));
      }
    }
    // The job file lists the set, so it is one file of the set: replaced with
    // the drill files or, like them, not at all.
    SetFile job;
    if (inputs.attributes) {
      jobFile = context.exportFolder + JobFileName(inputs.prefix);
      job = {jobFile, JobFileText(RunJobFile(attributes, LayerNamesFromLabels(pairs), names,
                                             context.exportFolder, inputs.drawingsFolder))};
    }
    written = WriteFiles(
        pairs, names, services,
        [&view](std::int32_t done, std::int32_t total) { view.SetProgress(done, total); },
        &filesDone, attributeLines, jobFile.empty() ? nullptr : &job, inputs.format);
    reported |= !written;
    // Placed last, the job file is there only when every drill file is.
    if (filesDone <= names.size()) jobFile.clear();
    filesDone = std::min(filesDone, names.size());
    if (written) {
      std::vector<std::string> ours = names;
      if (!jobFile.empty()) ours.push_back(jobFile);
      stale = StaleDrillFiles(context.exportFolder, inputs.prefix, ours);
      if (!stale.empty()) services.messages.Show(StaleFilesText(stale));
    }
  }
  const bool anyHit = AnyHit(pairs);
  const bool anyKept = AnyTool(pairs);
  // Said with the closing message, once: the report counts them too, but a
  // run without a report must not lose holes silently.
  const std::string noDrill = NoDrillText(NoDrillVias(pairs));
  auto closingText = [&noDrill](std::string text) {
    if (!noDrill.empty()) text += "\r\n" + noDrill;
    return text;
  };

  // A writer that failed while putting its files in place has replaced the
  // ones before the failure; the report says which.
  const std::string findings = checked ? FindingsSentence(checks) : std::string();
  if (context.record && (filesDone > 0 || inputs.dryRun)) {
    RunRecord& record = *context.record;
    record.dryRun = inputs.dryRun;
    record.checked = checked;
    record.checks = std::move(checks);
    record.changes = std::move(setChanges);
    record.options = {context.exportFolder, inputs.prefix, partialOnly, *limit, offsetX, offsetY,
                      inputs.attributes,    inputs.format};
    record.jobFile = jobFile;
    record.startedAt = startedAt;
    record.viasRead = viasRead >= 0 ? viasRead : context.viaCount;
    record.staleFiles = std::move(stale);
    KeepForReport(record, std::move(pairs), std::move(names), filesDone, services);
  }

  if (reported) {
    view.SetStatusCaption("Completed with errors.");
    // A check only has written nothing to be incomplete.
    if (inputs.dryRun) {
      services.messages.Show(
          closingText(std::string(kCheckOnlyText) + (findings.empty() ? "" : "\r\n") + findings));
      return RunOutcome::kCompletedWithErrors;
    }
    services.messages.Show(
        closingText(filesDone == 0 && !written
                        ? "Export finished with errors. No drill file was replaced."
                        : "Export finished with errors. The drill files are incomplete."));
    return RunOutcome::kCompletedWithErrors;
  }
  view.SetStatusCaption("Completed.");
  if (partialOnly && anyHit && !anyKept) {
    services.messages.Show(closingText("Partial vias less than " +
                                       services.locale.FromDouble(*limit) +
                                       " leaves no via in any file."));
    return RunOutcome::kNothingKept;
  }
  std::string closing = inputs.dryRun ? kCheckOnlyText
                        : anyHit ? "Completed. See the *.drl files in the design file's location."
                                 : "No vias in current design.";
  if (!jobFile.empty()) closing += "\r\nJob file: " + FileNamesOf({jobFile}).front();
  if (!findings.empty()) closing += "\r\n" + findings;
  services.messages.Show(closingText(closing));
  return RunOutcome::kCompleted;
}

}  // namespace

namespace {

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
  if (left.state == LeftState::kHeld) {
    context.services.messages.Show(kAnotherRunText);
    return RunOutcome::kRefused;
  }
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

}  // namespace

RunOutcome cmdRun(RunContext& context, const RunInputs& inputs, RunView& view) {
  host::HostState& host = context.host;
  // However this run ends, an earlier run's record is not its report.
  if (context.record) *context.record = RunRecord{};
  RunLockHold oneRun(context.runLock);
  try {
    if (!oneRun.Take()) {
      context.services.messages.Show(kAnotherRunText);
      return RunOutcome::kRefused;
    }
  } catch (...) {
    context.services.messages.Show(ErrorText(CurrentFailure()) + " in 'cmdRun'.");
    return RunOutcome::kEnded;
  }
  RunningState running(view);
  if (view.StopRequested()) return Cancelled(view);
  // Before the editor is asked anything: a prefix that cannot name the
  // files would cost a whole reading and write nothing, or write elsewhere.
  if (const std::optional<std::string> refusal = DrillPrefixRefusal(inputs.prefix)) {
    context.services.messages.Show(*refusal);
    return RunOutcome::kEnded;
  }
  RunInputs given = inputs;
  if (!TakeExportFolderText(given, context.services, view)) return RunOutcome::kEnded;
  if (const std::optional<std::string> refusal =
          DrillNameLengthRefusal(given.exportFolder, given.prefix, 0, given.attributes)) {
    context.services.messages.Show(*refusal);
    return RunOutcome::kEnded;
  }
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
  // What could not be put back is said after the run's own message.
  std::vector<std::string> putBackProblems;
  try {
    if (const std::optional<RunOutcome> refused = PutBackFirst(context)) return *refused;
    host::ShowDesignSummary(host, context.viaCount, view);
    // The last pair's name is the longest; the summary has just read how
    // many layers there are, and the editor is not locked yet.
    if (const std::optional<std::string> refusal = DrillNameLengthRefusal(
            given.exportFolder, given.prefix, host.CurrentLayerCount, given.attributes)) {
      return EndWith(view, context.services, *refusal);
    }
    const RunOutcome outcome = RunLocked(context, given, view, putBackProblems);
    ShowAll(context.services, putBackProblems);
    return outcome;
  } catch (const RunStopped&) {
    // The guards inside RunLocked have released the editor by now.
    ShowAll(context.services, putBackProblems);
    return Cancelled(view);
  } catch (const RunReported& ended) {
    if (giveUp.gaveUp()) return Cancelled(view);
    ShowAll(context.services, ended.reports);
    if (!ended.reports.empty()) view.ShowEnded(ended.reports.back());
    ShowAll(context.services, putBackProblems);
    return RunOutcome::kEnded;
  } catch (...) {
    // The guards inside RunLocked have released the editor by now.
    if (giveUp.gaveUp()) return Cancelled(view);
    const RunOutcome outcome =
        EndWith(view, context.services, FailureReport(CurrentFailure(), " in 'cmdRun'."));
    ShowAll(context.services, putBackProblems);
    return outcome;
  }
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
