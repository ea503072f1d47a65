#include "export/run_close.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "export/drill_checks.h"
#include "export/drill_tools.h"
#include "export/job_file.h"
#include "export/run_record.h"
#include "export/run_state.h"
#include "export/run_steps.h"

namespace quorvane::exporting {
namespace {

constexpr const char* kCheckOnlyText = "Check only: no drill file was written.";

bool AnyTool(const std::vector<LayerPair>& pairs) {
  return std::any_of(pairs.begin(), pairs.end(),
                     [](const LayerPair& pair) { return !pair.Tools.empty(); });
}

bool AnyHit(const std::vector<LayerPair>& pairs) {
  return std::any_of(pairs.begin(), pairs.end(),
                     [](const LayerPair& pair) { return pair.HitCount > 0; });
}

ClosingFacts FactsOf(const RunState& run) {
  ClosingFacts facts;
  facts.dryRun = run.inputs.dryRun;
  facts.reported = run.errors.ErrorsSince();
  facts.written = run.written;
  facts.filesDone = run.filesDone;
  facts.partialOnly = run.inputs.partialOnly;
  facts.anyHit = AnyHit(run.pairs);
  facts.anyKept = AnyTool(run.pairs);
  if (facts.partialOnly) facts.limitText = run.context.services.locale.FromDouble(run.limit);
  if (!run.jobFile.empty()) facts.jobFileName = FileNamesOf({run.jobFile}).front();
  // A writer that failed while putting its files in place has replaced the
  // ones before the failure; the report says which.
  if (run.checked) facts.findings = FindingsSentence(run.checks);
  facts.noDrill = NoDrillText(NoDrillVias(run.pairs));
  return facts;
}

// Only a run that wrote files (or, checking only, would have) leaves a
// record; the pairs and names go to it, the run is done with them.
void KeepRecord(RunState& run) {
  const RunInputs& inputs = run.inputs;
  if (!run.context.record || (run.filesDone == 0 && !inputs.dryRun)) return;
  RunRecord& record = *run.context.record;
  record.dryRun = inputs.dryRun;
  record.checked = run.checked;
  record.checks = std::move(run.checks);
  record.changes = std::move(run.setChanges);
  record.options = {run.context.exportFolder,
                    inputs.prefix,
                    inputs.partialOnly,
                    run.limit,
                    run.offsetX,
                    run.offsetY,
                    inputs.attributes,
                    inputs.format};
  record.jobFile = run.jobFile;
  record.startedAt = run.startedAt;
  record.viasRead = run.viasRead >= 0 ? run.viasRead : run.context.viaCount;
  record.staleFiles = std::move(run.stale);
  KeepForReport(record, std::move(run.pairs), std::move(run.names), run.filesDone,
                run.context.services);
}

Closing ClosingWithoutNoDrill(const ClosingFacts& facts) {
  const std::string findingsLine = facts.findings.empty() ? "" : "\r\n" + facts.findings;
  if (facts.reported) {
    // A check only has written nothing to be incomplete.
    if (facts.dryRun) {
      return {"Completed with errors.", kCheckOnlyText + findingsLine,
              RunOutcome::kCompletedWithErrors};
    }
    return {"Completed with errors.",
            facts.filesDone == 0 && !facts.written
                ? "Export finished with errors. No drill file was replaced."
                : "Export finished with errors. The drill files are incomplete.",
            RunOutcome::kCompletedWithErrors};
  }
  if (facts.partialOnly && facts.anyHit && !facts.anyKept) {
    return {"Completed.",
            "Partial vias less than " + facts.limitText + " leaves no via in any file.",
            RunOutcome::kNothingKept};
  }
  std::string text = facts.dryRun ? kCheckOnlyText
                     : facts.anyHit
                         ? "Completed. See the *.drl files in the design file's location."
                         : "No vias in current design.";
  if (!facts.jobFileName.empty()) text += "\r\nJob file: " + facts.jobFileName;
  return {"Completed.", text + findingsLine, RunOutcome::kCompleted};
}

// The closing message weighs what the run found: a run with errors has said
// them already, and says so once more; one that kept nothing has done as
// asked and still wrote no hole.
Severity SeverityOf(RunOutcome outcome) {
  if (outcome == RunOutcome::kCompletedWithErrors) return Severity::kError;
  if (outcome == RunOutcome::kNothingKept) return Severity::kWarning;
  return Severity::kNotice;
}

}  // namespace

Closing ClosingOf(const ClosingFacts& facts) {
  Closing closing = ClosingWithoutNoDrill(facts);
  // Said with the closing message, once: the report counts them too, but a
  // run without a report must not lose holes silently.
  if (!facts.noDrill.empty()) closing.text += "\r\n" + facts.noDrill;
  return closing;
}

RunOutcome Close(RunState& run) {
  const ClosingFacts facts = FactsOf(run);
  KeepRecord(run);
  const Closing closing = ClosingOf(facts);
  run.view.SetStatusCaption(closing.caption);
  run.context.services.messages.Report(SeverityOf(closing.outcome), closing.text);
  return closing.outcome;
}

}  // namespace quorvane::exporting
