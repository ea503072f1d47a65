#include "apps/quorvane-cli/command_line.h"

#include "host/call_wait.h"
#include "quorvane_version.h"

namespace quorvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: quorvane-cli drill [options]     (see quorvane-cli drill --help)\n"
    "       quorvane-cli viadefs [options]   (see quorvane-cli viadefs --help)\n"
    "       quorvane-cli --version\n";

int RunCommand(const std::vector<std::string>& words, CliContext& context) {
  if (words.empty()) {
    context.err << kUsage;
    return kExitUsage;
  }
  const std::string& command = words.front();
  if (command == "--help" || command == "-h") {
    context.out << kUsage;
    return kExitOk;
  }
  if (command == "--version") {
    context.out << "quorvane-cli " QUORVANE_VERSION "\n";
    return kExitOk;
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // Every call of the command, the start-up's and the import's as much as
  // the run's, is given up on once a stop signal came: a frozen editor must
  // not hold a stopped program for a call's timeout.
  host::GiveUpScope stopped([&context] { return context.stopSignal && context.stopSignal() != 0; });
  if (command == "drill") return RunDrillCommand(args, context);
  if (command == "viadefs") return RunViadefsCommand(args, context);
  context.err << "quorvane-cli: unknown command '" << command << "'\n" << kUsage;
  return kExitUsage;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& words, CliContext& context) {
  int code = RunCommand(words, context);
  // What a script reads is the output: a full disk, a closed pipe or
  // /dev/full behind standard output loses it, and the command must not
  // say it succeeded. A signal's code still says which signal ended it.
  const bool outLost = !context.out.flush();
  if (outLost) context.err << kOutputLostText << '\n';
  const bool errLost = !context.err.flush();
  const bool completed = code == kExitOk || code == kExitFindings;
  if ((outLost || errLost) && completed) code = kExitFailed;
  return code;
}

}  // namespace quorvane::cli
