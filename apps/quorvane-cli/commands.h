#pragma once
// The subcommands of quorvane-cli. Each runs the same code as its window,
// against a view that prints: messages to err, status captions and results
// to out. Exit codes: 0 completed without a reported failure, 1 ended with a
// message or a failure, 2 usage error, 3 (only with --fail-on-findings) a
// completed drill run whose checks found something, 128 + N a drill run
// stopped by signal N (nothing written, editor unlocked, unit restored).

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "export/editor_state/editor_journal.h"
#include "export/report/report_files.h"
#include "host/session.h"
#include "platform/services.h"

namespace quorvane::cli {

struct CliContext {
  host::HostState& host;
  LocaleNumbers& locale;
  KeyValueStore& store;
  std::string scratchFolder;
  std::ostream& out;
  std::ostream& err;
  // One drill run at a time for the user; null: unguarded.
  RunLock* runLock = nullptr;
  // The stop signal received so far, 0 while none; empty: never stopped.
  std::function<int()> stopSignal = {};
  // Writes the report's PNG pictures; empty where the platform has none.
  exporting::PngWriter png = {};
  // The record of a drill run's changes to the editor; null keeps none.
  exporting::EditorJournal* journal = nullptr;
  // The file standard output writes into when it is one ("" for a terminal
  // or a pipe), so that no output of the run is written over it.
  std::string standardOutput = {};
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// With --fail-on-findings: a completed drill run whose checks found
// something.
inline constexpr int kExitFindings = 3;

// What a command says when no editor runs. The windows' texts for this point
// at a button to press; here the editor has to be started first.
inline constexpr const char* kNoEditorText =
    "No Layout session detected. Start the editor (or layout-sim) and run again.";

// What the command line says when standard output could not take what it
// printed there.
inline constexpr const char* kOutputLostText =
    "quorvane-cli: standard output could not be written; what was printed there is lost.";

// args: the arguments after the subcommand name.
int RunDrillCommand(const std::vector<std::string>& args, CliContext& context);
int RunViadefsCommand(const std::vector<std::string>& args, CliContext& context);

}  // namespace quorvane::cli
