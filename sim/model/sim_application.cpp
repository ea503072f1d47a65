#include "sim/model/sim_application.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "host/failure.h"
#include "platform/file_access.h"
#include "sim/model/board_reader.h"
#include "sim/model/operations.h"
#include "sim/model/sim_core.h"
#include "sim/model/sim_design.h"
#include "sim/model/units.h"

namespace quorvane::sim {

namespace detail {

std::optional<BusyKind> SimCore::RefuseIfBusy() {
  if (std::chrono::steady_clock::now() >= busyUntil) return std::nullopt;
  ++refused;
  return busyKind;
}

void SimCore::Enter(Op op) {
  if (const std::optional<BusyKind> kind = RefuseIfBusy()) {
    throw Failure::EditorBusy(BusyKindName(*kind));
  }
  const auto i = static_cast<std::size_t>(op);
  if (delays[i] > 0) {
    const std::chrono::milliseconds delay(delays[i]);
    if (wait) {
      wait(delay);
    } else {
      std::this_thread::sleep_for(delay);
    }
  }
  const std::int64_t call = ++counts[i];
  if (!anyFault) return;
  const std::optional<FaultRule>& rule = faults[i];
  if (!rule || call <= rule->after) return;
  if (rule->exitProcess) exitHook();
  throw Failure(rule->number, rule->description);
}

}  // namespace detail

std::optional<BusyKind> BusyKindFromName(const std::string& name) {
  if (name == "retrylater") return BusyKind::kRetryLater;
  if (name == "rejected") return BusyKind::kRejected;
  return std::nullopt;
}

const char* BusyKindName(BusyKind kind) {
  return kind == BusyKind::kRejected ? "rejected" : "retrylater";
}

namespace {

// The control members take operations by the names they are counted under.
Op KnownOperation(const std::string& name) {
  const auto op = OpFromName(name);
  if (!op) throw Failure(err::kInvalidCall, "Unknown operation '" + name + "'");
  return *op;
}

}  // namespace

SimApplication::SimApplication(SimOptions options)
    : camDir_(std::move(options.camDir)),
      hasCamDir_(options.hasCamDir),
      core_(std::make_shared<detail::SimCore>()) {
  // Enter calls the hook without testing it, so it must never be left empty.
  core_->exitHook = options.exitHook ? std::move(options.exitHook) : [] { std::_Exit(3); };
}

SimApplication::~SimApplication() = default;

void SimApplication::OpenBoard(const std::string& path) {
  // Parsing comes before any change to the core, so a throw here leaves the open design in place.
  Board board = ReadBoard(path);
  OpenBoard(std::move(board),
            platform::Utf8FromPath(
                std::filesystem::absolute(platform::PathFromUtf8(path)).lexically_normal()));
}

void SimApplication::OpenBoard(Board board, std::string fullPath) {
  // A fresh object is filled and swapped in last. Changing the current one in place would alter
  // the board under Design objects that still share it.
  auto design = std::make_shared<detail::OpenDesign>();
  design->board = std::move(board);
  // The platform's own idea of the last path part: "\\" separates on Windows too.
  design->name = platform::Utf8FromPath(platform::PathFromUtf8(fullPath).filename());
  // Moved only after the name has been taken from it.
  design->fullName = std::move(fullPath);
  core_->design = std::move(design);
}

void SimApplication::CloseBoard() { core_->design.reset(); }

std::string SimApplication::Name() {
  core_->Enter(Op::AppName);
  return "layout-sim";
}

std::string SimApplication::GetConfigParamString(const std::string&, const std::string&,
                                                 const std::string& fallback) {
  // Section and key play no part in the answer; the fallback comes back unless a cam folder was
  // configured.
  core_->Enter(Op::AppGetConfigParamString);
  return hasCamDir_ ? camDir_ : fallback;
}

void SimApplication::lockserver() {
  core_->Enter(Op::AppLockserver);
  ++core_->lockDepth;
}

void SimApplication::unlockserver() {
  core_->Enter(Op::AppUnlockserver);
  // The depth stops at 0, so one lock followed by two unlocks ends at 0 and the next lock gives 1.
  if (core_->lockDepth > 0) --core_->lockDepth;
}

std::shared_ptr<host::Design> SimApplication::ActiveDocument() {
  core_->Enter(Op::AppActiveDocument);
  // With no board open this passes a null design on to MakeDesign.
  return detail::MakeDesign(core_, core_->design);
}

std::map<std::string, std::int64_t> SimApplication::CallCounts() const {
  std::map<std::string, std::int64_t> counts;
  for (std::size_t i = 0; i < kOpCount; ++i) counts.emplace(kOpNames[i], core_->counts[i]);
  return counts;
}

std::int64_t SimApplication::CallCount(const std::string& operation) const {
  return core_->counts[static_cast<std::size_t>(KnownOperation(operation))];
}

// Also restarts the count that fault rules compare with, so a rule with after = 2 that was already
// firing lets two more calls through.
void SimApplication::ResetCallCounts() { core_->counts.fill(0); }

std::int32_t SimApplication::LockDepth() const { return core_->lockDepth; }

std::int16_t SimApplication::CurrentUnit() const {
  return core_->design ? UnitCode(core_->design->board.designUnit) : 0;
}

std::vector<ViaDefinitionInfo> SimApplication::ViaDefinitions() const {
  std::vector<ViaDefinitionInfo> out;
  if (!core_->design) return out;
  const Board& board = core_->design->board;
  for (const ViaDefinition& def : board.viaDefinitions) {
    // Drills are stored in the board's file units and converted here, whatever unit the design is
    // currently set to.
    out.push_back({def.name, ConvertLength(def.drill, board.units, FileUnits::Metric),
                   StartLayerOf(board, def), EndLayerOf(board, def), def.stackLines});
  }
  return out;
}

void SimApplication::InjectFault(const FaultRule& rule) {
  const Op op = KnownOperation(rule.operation);
  if (rule.after < 0) {
    throw Failure(err::kInvalidCall, "The number of calls before the fault may not be negative (" +
                                         std::to_string(rule.after) + ")");
  }
  core_->faults[static_cast<std::size_t>(op)] = rule;
  core_->anyFault = true;
}

void SimApplication::ClearFaults() {
  for (auto& rule : core_->faults) rule.reset();
  // Lets Enter return early without looking at the rules, so it has to change together with them.
  core_->anyFault = false;
}

void SimApplication::SetBusy(std::int32_t milliseconds, const std::string& kind) {
  const std::optional<BusyKind> known = BusyKindFromName(kind);
  if (!known) throw Failure(err::kInvalidCall, "Unknown kind of busy '" + kind + "'");
  if (milliseconds < 0) {
    throw Failure(err::kInvalidCall,
                  "The busy time may not be negative (" + std::to_string(milliseconds) + " ms)");
  }
  core_->busyKind = *known;
  core_->busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

std::int64_t SimApplication::RefusedCount() const { return core_->refused; }

std::optional<BusyKind> SimApplication::RefuseIfBusy() { return core_->RefuseIfBusy(); }

void SimApplication::DelayOperation(const std::string& operation, std::int32_t milliseconds) {
  const Op op = KnownOperation(operation);
  // A negative time is a slip in a test, not a wish for no delay: taken as
  // 0 it would make the test pass without the delay it meant.
  if (milliseconds < 0) {
    throw Failure(err::kInvalidCall,
                  "The delay may not be negative (" + std::to_string(milliseconds) + " ms)");
  }
  // Replaces any earlier delay for the operation, and 0 ends it because Enter sleeps only for
  // values above 0.
  core_->delays[static_cast<std::size_t>(op)] = milliseconds;
}

void SimApplication::SetDelayWait(std::function<void(std::chrono::milliseconds)> wait) {
  core_->wait = std::move(wait);
}

}  // namespace quorvane::sim
