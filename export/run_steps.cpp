#include "export/run_steps.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/file_attributes.h"
#include "export/job_file.h"
#include "export/layer_pairs.h"
#include "export/one_run.h"
#include "export/read_back.h"
#include "export/run_checks.h"
#include "export/run_end.h"
#include "export/run_record.h"
#include "export/stale_files.h"
#include "host/call_wait.h"
#include "host/failure.h"
#include "settings/keys.h"
#include "settings/settings.h"

namespace quorvane::exporting {
namespace {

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

// The box's folder, or the design's when the box is empty or its folder
// missing: asked once for an empty box and once more for a missing folder.
bool SettleFolder(RunState& run) {
  RunContext& context = run.context;
  context.exportFolder = run.inputs.exportFolder;
  run.design = ActiveDesign(*run.session);
  host::Design& design = *run.design;
  const bool settled =
      (!context.exportFolder.empty() || SettleExportFolder(context, design, run.view)) &&
      (FolderExists(context.exportFolder) || SettleExportFolder(context, design, run.view));
  if (settled) EndWithSeparator(context.exportFolder);
  return settled;
}

// The size limit (stored as the run takes it), the checks' limits and the
// offsets, in the locale of the boxes.
std::optional<RunOutcome> TakeNumbers(RunState& run) {
  const Services& services = run.context.services;
  const std::optional<double> limit = services.locale.ToDouble(run.inputs.sizeLimit);
  if (!limit) {
    return EndWith(run.view, services, "The value for 'Partial vias less than' must be numeric.");
  }
  run.limit = *limit;
  if (run.inputs.storeSizeLimit) {
    settings::SavepaSettingDbl(services, settings::keys::kPartialmaxsize, run.limit);
  }
  std::string refusal;
  const std::optional<CheckLimits> checkLimits =
      RunCheckLimits(run.inputs, services.locale, refusal);
  if (!checkLimits) return EndWith(run.view, services, refusal);
  run.checkLimits = *checkLimits;
  run.offsetX = OffsetValue(services.locale, run.inputs.offsetX);
  run.offsetY = OffsetValue(services.locale, run.inputs.offsetY);
  return std::nullopt;
}

ReadObserver ObserverOf(RunState& run) {
  RunView& view = run.view;
  ReadObserver observer;
  observer.caption = [&view](const std::string& caption) { view.SetStatusCaption(caption); };
  observer.progress = [&run](std::int32_t done, std::int32_t total) {
    run.viasRead = total;
    run.view.SetProgress(done, total);
  };
  observer.stop = [&view] { return view.StopRequested(); };
  // Another program (or a run that lost its lock) may switch the unit under
  // the reading, if only for a moment: the positions are then in another.
  observer.unitChanged = [&run] { return run.design->unit() != host::units::kMillimetres; };
  return observer;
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

// The names, and what every file says of the design: read while the editor
// is still the run's.
void NameFiles(RunState& run) {
  RunContext& context = run.context;
  // A failure leaves no names, and the writer then no file; the close reads
  // the failure off the reporter.
  GenerateFilenames(run.pairs, context.exportFolder, run.inputs.prefix, context.services,
                    run.names);
  if (context.record) RecordDesign(*context.record, *run.design);
  if (run.inputs.attributes) {
    run.attributes.designName = run.design->Name();
    run.attributes.designFile = run.design->FullName();
    run.attributes.creationDate = IsoWithOffset(run.startedAt, LocalOffsetMinutes(run.startedAt));
  }
}

// The drill files and, with the attributes, the job file that lists them.
void WriteSet(RunState& run) {
  const RunContext& context = run.context;
  const RunInputs& inputs = run.inputs;
  DrillSet set{run.pairs, run.names};
  if (inputs.attributes) {
    for (std::size_t i = 0; i < run.pairs.size(); ++i) {
      set.attributeLines.push_back(DrillAttributeLines(run.attributes, i, run.pairs.size()));
    }
    // The job file lists the set, so it is one file of the set: replaced
    // with the drill files or, like them, not at all.
    const std::string path = context.exportFolder + JobFileName(inputs.prefix);
    set.jobFile = SetFile{
        path, JobFileText(RunJobFile(run.attributes, LayerNamesFromLabels(run.pairs), run.names,
                                     context.exportFolder, inputs.drawingsFolder))};
  }
  set.format = inputs.format;
  RunView& view = run.view;
  const ReportMark writing(context.services.messages);
  const SetWritten result =
      WriteFiles(set, context.services,
                 [&view](std::int32_t done, std::int32_t total) { view.SetProgress(done, total); });
  run.written = !writing.ErrorsSince();
  run.filesDone = result.drillFiles;
  if (result.jobFile) run.jobFile = set.jobFile->path;
}

}  // namespace

RunOutcome EndWith(RunView& view, const Services& services, const std::string& message) {
  services.messages.Show(message);
  view.ShowEnded(message);
  return RunOutcome::kEnded;
}

void StopPoint(RunView& view) {
  if (view.StopRequested()) throw RunStopped{};
}

std::optional<RunOutcome> Prepare(RunState& run) {
  RunContext& context = run.context;
  if (!ReadViaTypes(context.host, context.scratchFolder, context.services)) {
    if (host::CallGivenUp()) throw RunStopped{};
    return EndWith(run.view, context.services, "Failed to recognize through vias from Layout.");
  }
  if (!SettleFolder(run)) {
    run.view.ShowEnded("No export folder defined.");
    return RunOutcome::kEnded;
  }
  run.view.SetSizeLimitEnabled(run.inputs.partialOnly);
  return TakeNumbers(run);
}

void Read(RunState& run, EditorChanges& changes) {
  StopPoint(run.view);
  changes.SwitchUnit(run.design, run.design->unit(), host::units::kMillimetres);
  run.pairs = BuildLayerPairs(*run.design, run.offsetX, run.offsetY, ObserverOf(run));
  // Another program (or a run that lost its lock) may have switched the unit
  // under the reading: the positions are then in some other unit.
  if (run.design->unit() != host::units::kMillimetres) throw RunReported{{kUnitChangedText}};
  NameFiles(run);
}

std::optional<RunOutcome> PutBack(RunState& run, EditorChanges& changes) {
  changes.PutBack();
  // The last chance to stop: once writing has begun, the files are finished
  // as a set, since a half-new set is worse than either whole one.
  StopPoint(run.view);
  const RunContext& context = run.context;
  if (!context.checkOutputs) return std::nullopt;
  // The job file is a file of the set too; the outputs must not meet it.
  const std::string jobPath =
      run.inputs.attributes ? context.exportFolder + JobFileName(run.inputs.prefix) : std::string();
  if (const std::string problem = context.checkOutputs(run.names, jobPath); !problem.empty()) {
    return EndWith(run.view, context.services, problem);
  }
  return std::nullopt;
}

void Write(RunState& run) {
  const RunContext& context = run.context;
  const RunInputs& inputs = run.inputs;
  CollectDrillSizes(run.pairs, inputs.partialOnly ? host::kTrue : host::kFalse, run.limit,
                    context.services);
  run.checked = CheckSet({run.pairs, run.names, inputs.format, context.exportFolder, inputs.prefix},
                         run.checkLimits, context.services, run.checks, run.setChanges);
  if (inputs.dryRun) return;
  WriteSet(run);
  if (run.written) {
    std::vector<std::string> ours = run.names;
    if (!run.jobFile.empty()) ours.push_back(run.jobFile);
    run.stale = StaleDrillFiles(context.exportFolder, inputs.prefix, ours);
    // Left from before, not this run's: the set it wrote is whole.
    if (!run.stale.empty()) context.services.messages.Warning(StaleFilesText(run.stale));
  }
}

RunOutcome RunLocked(RunContext& context, const RunInputs& inputs, RunView& view,
                     std::vector<std::string>& putBackProblems) {
  RunState run(context, inputs, view);
  StopPoint(view);
  EditorChanges changes(*run.session, context.journal, putBackProblems);
  // A run whose lock file another one did not meet (the second line of
  // defence) is still held off by that run's record of this editor.
  if (!changes.Lock()) return RefusedAsAnotherRun(context.services);
  if (const std::optional<RunOutcome> ended = Prepare(run)) return *ended;
  Read(run, changes);
  if (const std::optional<RunOutcome> ended = PutBack(run, changes)) return *ended;
  Write(run);
  return Close(run);
}

}  // namespace quorvane::exporting
