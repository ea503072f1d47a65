// quorvane-cli drill: the main window's drill export without the window. The
// inputs start as the window fills them at start-up; options replace them.

#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/quorvane-cli/commands.h"
#include "apps/quorvane-cli/options.h"
#include "apps/quorvane-cli/report_outputs.h"
#include "apps/quorvane-cli/stream_messages.h"
#include "export/job_file.h"
#include "export/report/drill_report.h"
#include "export/report/report_checks.h"
#include "export/run.h"
#include "export/start_up_inputs.h"
#include "host/busy_wait.h"
#include "host/failure.h"
#include "platform/file_access.h"
#include "settings/keys.h"
#include "settings/settings.h"

namespace quorvane::cli {
namespace {

constexpr const char* kDrillUsage =
    "usage: quorvane-cli drill [--folder DIR] [--prefix P] [--partial-only | --no-partial-only]\n"
    "                          [--max SIZE] [--offset-x X] [--offset-y Y] [--yes]\n"
    "                          [--attributes | --no-attributes]\n"
    "                          [--units mm|inch] [--digits 3.3|4.3|2.4|2.5]\n"
    "                          [--zeros leading-omitted|trailing-omitted|decimal-point]\n"
    "                          [--dry-run] [--checks] [--fail-on-findings]\n"
    "                          [--min-hole-spacing MM] [--max-stack N]\n";

std::string Usage() { return std::string(kDrillUsage) + kReportUsage; }

struct DrillOptions {
  std::optional<std::string> folder;
  std::optional<std::string> prefix;
  std::optional<bool> partialOnly;  // unset: the stored choice
  std::optional<bool> attributes;   // unset: the stored choice
  std::optional<std::string> max;
  std::optional<std::string> offsetX;
  std::optional<std::string> offsetY;
  // Each unset: the stored choice. Checked against each other when parsed.
  std::optional<exporting::DrillUnits> units;
  std::optional<std::string> digits;
  std::optional<exporting::DrillZeros> zeros;
  std::optional<std::string> minHoleSpacing;  // unset: the stored limit
  std::optional<std::string> maxStack;
  bool yes = false;
  bool dryRun = false;
  bool checks = false;  // the findings and changes on standard output
  bool failOnFindings = false;
  ReportRequest report;
};

OptionWords DrillWords() {
  OptionWords words{{"--folder", "--prefix", "--max", "--offset-x", "--offset-y",
                     "--min-hole-spacing", "--max-stack", "--units", "--digits", "--zeros"},
                    {"--partial-only", "--no-partial-only", "--attributes", "--no-attributes",
                     "--yes", "--dry-run", "--checks", "--fail-on-findings"}};
  AddReportWords(words);
  return words;
}

// The format words; digits belong to one unit, which they must not contradict.
bool TakeFormatOptions(const std::map<std::string, std::string>& given, DrillOptions& options,
                       std::string& problem) {
  if (const auto it = given.find("--units"); it != given.end()) {
    options.units = exporting::UnitsFromWord(it->second);
    if (!options.units) {
      problem = "--units takes mm or inch, not '" + it->second + "'";
      return false;
    }
  }
  if (const auto it = given.find("--digits"); it != given.end()) {
    const std::optional<exporting::DrillUnits> units = exporting::UnitsOfDigits(it->second);
    if (!units) {
      problem = "--digits takes 3.3 or 4.3 (mm), 2.4 or 2.5 (inch), not '" + it->second + "'";
      return false;
    }
    if (options.units && *options.units != *units) {
      problem = "--digits " + it->second + " is not a choice of --units " +
                exporting::UnitsWord(*options.units);
      return false;
    }
    options.digits = it->second;
  }
  if (const auto it = given.find("--zeros"); it != given.end()) {
    options.zeros = exporting::ZerosFromWord(it->second);
    if (!options.zeros) {
      problem = "--zeros takes leading-omitted, trailing-omitted or decimal-point, not '" +
                it->second + "'";
      return false;
    }
  }
  return true;
}

// The stored format with the words of this run over it: another unit takes
// its own first digits unless --digits names them.
exporting::DrillFormat ChosenFormat(exporting::DrillFormat format, const DrillOptions& options) {
  if (options.units && *options.units != format.units) {
    format.units = *options.units;
    exporting::SetDefaultDigits(format);
  }
  if (options.digits) {
    format.units = *exporting::UnitsOfDigits(*options.digits);
    exporting::SetDigits(format, *options.digits);
  }
  if (options.zeros) format.zeros = *options.zeros;
  return format;
}

// False with a reason on a usage error.
bool ParseOptions(const std::vector<std::string>& args, DrillOptions& options,
                  std::string& problem) {
  const OptionWords words = DrillWords();
  std::map<std::string, std::string> given;
  if (!ParseOptionWords(args, words, given, problem)) return false;
  TakeValue(given, "--folder", options.folder);
  TakeValue(given, "--prefix", options.prefix);
  TakeValue(given, "--max", options.max);
  TakeValue(given, "--offset-x", options.offsetX);
  TakeValue(given, "--offset-y", options.offsetY);
  TakeValue(given, "--min-hole-spacing", options.minHoleSpacing);
  TakeValue(given, "--max-stack", options.maxStack);
  if (given.count("--partial-only") && given.count("--no-partial-only")) {
    problem = "--partial-only and --no-partial-only exclude each other";
    return false;
  }
  if (given.count("--attributes") && given.count("--no-attributes")) {
    problem = "--attributes and --no-attributes exclude each other";
    return false;
  }
  if (given.count("--attributes")) options.attributes = true;
  if (given.count("--no-attributes")) options.attributes = false;
  if (given.count("--partial-only")) options.partialOnly = true;
  if (given.count("--no-partial-only")) options.partialOnly = false;
  options.yes = given.count("--yes") > 0;
  if (!TakeFormatOptions(given, options, problem)) return false;
  options.dryRun = given.count("--dry-run") > 0;
  options.checks = given.count("--checks") > 0;
  options.failOnFindings = given.count("--fail-on-findings") > 0;
  if (options.checks && given.count("--json")) {
    problem = "--checks and --json both want standard output";
    return false;
  }
  return TakeReportOptions(given, options.report, problem) &&
         CheckStackupName(options.report, problem);
}

class StreamRunView : public exporting::RunView {
 public:
  StreamRunView(std::ostream& out, Messages& messages, const std::function<int()>& stopSignal)
      : out_(out), messages_(messages), stopSignal_(stopSignal) {}
  bool StopRequested() override { return stopSignal_ && stopSignal_() != 0; }
  void SetStatusCaption(const std::string& caption) override {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
      if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') continue;
      text += caption[i] == '\r' ? '\n' : caption[i];
    }
    out_ << text << std::endl;
  }
  void SetRunEnabled(bool) override {}
  void ShowRefresh() override {}
  void SetExportFolderText(const std::string&) override {}
  void SetSizeLimitEnabled(bool) override {}
  // Beside the messages, not in the captions a script reads for results.
  void ShowBusy(const std::string& text) override { messages_.Notice(text); }

 private:
  std::ostream& out_;
  Messages& messages_;
  const std::function<int()>& stopSignal_;
};

// The exit code of each way a run ends, the switch naming every one so that
// a new way cannot go without its code. A stopped run has ended by then by its
// signal's number.
int RunExitCode(exporting::RunOutcome outcome) {
  switch (outcome) {
    case exporting::RunOutcome::kCompleted:
      return kExitOk;
    case exporting::RunOutcome::kCompletedWithErrors:
    case exporting::RunOutcome::kEnded:
    case exporting::RunOutcome::kCancelled:
    case exporting::RunOutcome::kRefused:
    case exporting::RunOutcome::kNothingKept:
      return kExitFailed;
  }
  return kExitFailed;
}

// The export folder as the run will take it, when it names a folder already;
// one the run must still settle (the prompt) is checked by name later.
std::string CheckOutputsBeforeTheRun(const ReportRequest& request,
                                     const exporting::RunInputs& inputs,
                                     const CliContext& context) {
  RunFilesKnown known;
  known.prefix = inputs.prefix;
  known.standardOutput = context.standardOutput;
  if (exporting::FolderExists(inputs.exportFolder)) {
    known.exportFolder = inputs.exportFolder;
    if (inputs.attributes) {
      known.jobFile = platform::Utf8FromPath(platform::PathFromUtf8(inputs.exportFolder) /
                                             exporting::JobFileName(inputs.prefix));
    }
  }
  return CheckReportOutputs(request, known);
}

// This run's options over what the start-up filled in.
void TakeOptions(const DrillOptions& options, exporting::RunInputs& inputs) {
  if (options.folder) inputs.exportFolder = *options.folder;
  // Used for this run whatever the store makes of it.
  if (options.prefix) inputs.prefix = *options.prefix;
  if (options.partialOnly) inputs.partialOnly = *options.partialOnly;
  // For this run only, as --partial-only: the stored choice is the window's.
  if (options.attributes) inputs.attributes = *options.attributes;
  // For this run only too, as Options > Drill file format is the window's.
  inputs.format = ChosenFormat(inputs.format, options);
  // The job file lists the drawings the report writes after the run.
  if (options.report.maps && options.report.mapFormat == exporting::MapFormat::kGerber) {
    inputs.drawingsFolder = *options.report.maps;
  }
  if (options.max) {
    inputs.sizeLimit = *options.max;
    inputs.storeSizeLimit = true;
  }
  if (options.offsetX) inputs.offsetX = *options.offsetX;
  if (options.offsetY) inputs.offsetY = *options.offsetY;
  // For this run only: the stored limits are the window's Options fields.
  if (options.minHoleSpacing) inputs.minHoleSpacing = *options.minHoleSpacing;
  if (options.maxStack) inputs.maxStack = *options.maxStack;
  inputs.dryRun = options.dryRun;
}

// The exit code of a run that went past its start-up, once the checks and
// the report asked for are out.
int AfterTheRun(exporting::RunOutcome outcome, const Messages& messages,
                const DrillOptions& options, const exporting::RunRecord& record,
                CliContext& context, int signal) {
  // A signal ends the program as the signal itself would have, by its
  // number, even when it came too late to stop the writing.
  if (signal != 0) return 128 + signal;
  // An error reported anywhere, the start-up's too, fails the command; a
  // warning or a notice fails nothing, and a run that did not complete
  // fails it by its outcome whether or not it said why.
  int code = messages.Count(Severity::kError) > 0 ? kExitFailed : RunExitCode(outcome);
  const bool recorded = !record.pairs.empty();
  if (options.checks && recorded) {
    context.out << exporting::ChecksLines(exporting::BuildDrillReport(record)) << std::flush;
  }
  if (options.report.any()) {
    if (!recorded) {
      context.err << "quorvane-cli drill: no report: the run wrote no drill files\n";
      code = kExitFailed;
    } else if (!WriteRequestedReport(options.report, record, context.png, context.out,
                                     context.err)) {
      code = kExitFailed;
    }
  }
  if (options.failOnFindings && code == kExitOk && recorded && record.checks.AnyFinding()) {
    code = kExitFindings;
  }
  return code;
}

}  // namespace

int RunDrillCommand(const std::vector<std::string>& args, CliContext& context) {
  if (WantsHelp(args, DrillWords())) {
    context.out << Usage();
    return kExitOk;
  }
  DrillOptions options;
  std::string problem;
  if (!ParseOptions(args, options, problem)) {
    context.err << "quorvane-cli drill: " << problem << '\n' << Usage();
    return kExitUsage;
  }

  StreamMessages messages(context.err, options.yes);
  const Services services{messages, context.locale, context.store};
  const auto stopSignal = [&context] { return context.stopSignal ? context.stopSignal() : 0; };
  // Stopped before the run began, the command ends as a stopped run does.
  const auto cancelled = [&context, &options](int signal) {
    if (!options.report.json) context.out << exporting::kCancelledText << std::endl;
    return 128 + signal;
  };

  // The window's start-up fill, without the window: the command's exit code
  // when it ends the command there. A failure it reported and went on from
  // is the run's failure all the same (the exit code reads the reporter).
  exporting::RunInputs inputs;
  const auto fill = [&]() -> std::optional<int> {
    host::BusyNoticeScope busyNotice(
        [&messages](const std::string& text) { messages.Notice(text); });
    try {
      const bool attached = host::ConnectToLayout(context.host.LayoutSession, context.host.attach);
      // A stop while the start-up waited gave its call up: that is no failure
      // to report, the program ends as the signal asked.
      if (const int signal = stopSignal(); signal != 0) return cancelled(signal);
      if (!attached) {
        messages.Show(kNoEditorText);
        return kExitFailed;
      }
      exporting::FillStartUpInputs(*context.host.LayoutSession, services, inputs);
    } catch (...) {
      if (const int signal = stopSignal(); signal != 0) return cancelled(signal);
      messages.Show(FailureReport(CurrentFailure(), "."));
      return kExitFailed;
    }
    return std::nullopt;
  };

  std::string exportFolder;
  std::int32_t viaCount = 0;
  exporting::RunContext run{context.host, services, context.scratchFolder,
                            exportFolder, viaCount, context.runLock};
  run.journal = context.journal;
  if (options.prefix) {
    // Stored as the window's box stores it, once the run has taken it.
    run.prefixAccepted = [&services, &options] {
      settings::SavepaSetting(services, settings::keys::kFNprefix, *options.prefix);
    };
  }
  exporting::RunRecord record;
  if (options.report.any() || options.checks || options.failOnFindings) run.record = &record;
  run.checkOutputs = [&](const std::vector<std::string>& drillFiles, const std::string& jobFile) {
    return CheckReportOutputs(options.report,
                              {{}, inputs.prefix, drillFiles, jobFile, context.standardOutput});
  };
  // Set once the start-up has handed the run its inputs; until then the
  // command ends with startUpExit, or 1 when the lock kept it from starting.
  bool startedUp = false;
  std::optional<int> startUpExit;
  // Run by the run once it holds the lock, so that a refused run has not
  // even read the editor or stored its --prefix.
  run.startUp = [&](exporting::RunInputs& given) -> std::optional<exporting::RunOutcome> {
    startUpExit = fill();
    if (!startUpExit) {
      TakeOptions(options, inputs);
      // Before the editor is locked or switched: the drill files by their
      // form in the folder given, the job file and the maps by name where
      // known.
      if (const std::string problem = CheckOutputsBeforeTheRun(options.report, inputs, context);
          !problem.empty()) {
        messages.Show(problem);
        startUpExit = kExitFailed;
      }
    }
    // Any other end of the start-up is a stop signal's.
    if (startUpExit == kExitFailed) return exporting::RunOutcome::kEnded;
    if (startUpExit) return exporting::RunOutcome::kCancelled;
    given = inputs;
    startedUp = true;
    return std::nullopt;
  };
  // With --json, standard output carries the report alone; with --checks,
  // the findings and changes alone.
  std::ostringstream held;
  StreamRunView view(options.report.json || options.checks ? held : context.out, messages,
                     context.stopSignal);
  // The report is written before the run gives the lock back.
  int code = kExitFailed;
  run.afterRun = [&](exporting::RunOutcome outcome) {
    code = AfterTheRun(outcome, messages, options, record, context, stopSignal());
  };
  // The start-up fills the inputs once the run holds the lock.
  exporting::cmdRun(run, exporting::RunInputs{}, view);
  if (!startedUp) return startUpExit.value_or(kExitFailed);
  return code;
}

}  // namespace quorvane::cli
