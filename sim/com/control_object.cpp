#include "sim/com/control_object.h"

#include <optional>
#include <string>

#include "host/failure.h"

#include "sim/com/dispatch_object.h"
#include "sim/model/board_writer.h"

namespace quorvane::sim::com {
namespace {

enum : DISPID {
  kCallCount = 1,
  kCallCounts,
  kResetCallCounts,
  kLockDepth,
  kCurrentUnit,
  kViaDefinitions,
  kInjectFault,
  kClearFaults,
  kDelayOperation,
  kHandleCount,
  kProcessId,
  kOpenBoard,
  kQuit,
  kSetBusy,
  kRefusedCount,
  kSetAnswerType,
};

// The COM layer's own counters beside the model's operations.
constexpr const char* kInvokes = "COM.Invoke";
constexpr const char* kLookups = "COM.GetIDsOfNames";
constexpr const char* kNexts = "COM.Next";
constexpr const char* kFilterCalls = "COM.HandleInComingCall";

class ControlObject final : public DispatchObject {
 public:
  ControlObject(ServerState& state, SimApplication& model)
      : DispatchObject(state, Role::kControl), model_(model) {}

 protected:
  std::span<const Member> Members() const override {
    static constexpr Member members[] = {{L"CallCount", kCallCount},
                                         {L"CallCounts", kCallCounts},
                                         {L"ResetCallCounts", kResetCallCounts},
                                         {L"LockDepth", kLockDepth},
                                         {L"CurrentUnit", kCurrentUnit},
                                         {L"ViaDefinitions", kViaDefinitions},
                                         {L"InjectFault", kInjectFault},
                                         {L"ClearFaults", kClearFaults},
                                         {L"DelayOperation", kDelayOperation},
                                         {L"HandleCount", kHandleCount},
                                         {L"ProcessId", kProcessId},
                                         {L"OpenBoard", kOpenBoard},
                                         {L"Quit", kQuit},
                                         {L"SetBusy", kSetBusy},
                                         {L"RefusedCount", kRefusedCount},
                                         {L"SetAnswerType", kSetAnswerType}};
    return members;
  }

  void Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override {
    ExpectGet(flags);
    switch (id) {
      case kCallCount:
        args.Expect(1);
        return SetInt32(result, static_cast<std::int32_t>(Count(args.String(0))));
      case kCallCounts:
        args.Expect(0);
        return SetString(result, AllCounts());
      case kResetCallCounts:
        args.Expect(0);
        model_.ResetCallCounts();
        return state().ResetCounts();
      case kLockDepth:
        args.Expect(0);
        return SetInt32(result, model_.LockDepth());
      case kCurrentUnit:
        args.Expect(0);
        return SetInt16(result, model_.CurrentUnit());
      case kViaDefinitions:
        args.Expect(0);
        return SetString(result, Definitions());
      case kInjectFault: {
        args.Expect(5);
        FaultRule rule;
        rule.operation = args.String(0);
        rule.after = args.Int32(1);
        rule.number = args.Int32(2);
        rule.description = args.String(3);
        rule.exitProcess = args.Bool(4);
        return model_.InjectFault(rule);
      }
      case kClearFaults:
        args.Expect(0);
        return model_.ClearFaults();
      case kDelayOperation:
        args.Expect(2);
        return model_.DelayOperation(args.String(0), args.Int32(1));
      case kHandleCount:
        args.Expect(0);
        return SetInt32(result, static_cast<std::int32_t>(state().liveObjects));
      case kProcessId:
        args.Expect(0);
        return SetInt32(result, static_cast<std::int32_t>(::GetCurrentProcessId()));
      case kOpenBoard:
        args.Expect(1);
        return model_.OpenBoard(args.String(0));
      case kSetBusy:
        args.Expect(2);
        return model_.SetBusy(args.Int32(0), args.String(1));
      case kRefusedCount:
        args.Expect(0);
        return SetInt32(result, static_cast<std::int32_t>(model_.RefusedCount()));
      case kSetAnswerType: {
        args.Expect(1);
        const std::string kind = args.String(0);
        const std::optional<AnswerType> type = AnswerTypeFromName(kind);
        if (!type) throw Failure(err::kInvalidCall, "Unknown answer type '" + kind + "'");
        state().answerType = *type;
        return;
      }
      case kQuit:
        args.Expect(0);
        // Answered first: the message loop ends once this call has returned.
        ::PostQuitMessage(0);
        return;
    }
  }

 private:
  std::int64_t Count(const std::string& operation) const {
    if (operation == kInvokes) return state().invokes;
    if (operation == kLookups) return state().nameLookups;
    if (operation == kNexts) return state().enumNexts;
    if (operation == kFilterCalls) return state().filterCalls;
    return model_.CallCount(operation);
  }

  // "name<TAB>count" lines, the model's operations then the COM layer's.
  std::string AllCounts() const {
    std::string text;
    auto line = [&text](const std::string& name, std::int64_t count) {
      text += name + '\t' + std::to_string(count) + '\n';
    };
    for (const auto& [name, count] : model_.CallCounts()) line(name, count);
    line(kInvokes, state().invokes);
    line(kLookups, state().nameLookups);
    line(kNexts, state().enumNexts);
    line(kFilterCalls, state().filterCalls);
    return text;
  }

  // One line a definition: name, drill in millimetres, start and end layer,
  // then its stack lines, all parted by tabs.
  std::string Definitions() const {
    std::string text;
    for (const ViaDefinitionInfo& d : model_.ViaDefinitions()) {
      text += d.name + '\t' + FormatNumber(d.drillMillimetres) + '\t' +
              std::to_string(d.startLayer) + '\t' + std::to_string(d.endLayer);
      for (const std::string& stack : d.stackLines) text += '\t' + stack;
      text += '\n';
    }
    return text;
  }

  SimApplication& model_;
};

}  // namespace

IDispatch* MakeControlObject(ServerState& state, SimApplication& model) {
  return new ControlObject(state, model);
}

}  // namespace quorvane::sim::com
