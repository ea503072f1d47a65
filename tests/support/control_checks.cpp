#include "tests/support/control_checks.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "host/failure.h"
#include "sim/model/operations.h"

namespace quorvane::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// The operations whose counts one run of call raised.
std::set<std::string> Performed(sim::Control& control, const std::function<void()>& call) {
  // Compares the counts around the call, so work another client does in between would be put down
  // to this call.
  const std::map<std::string, std::int64_t> before = control.CallCounts();
  call();
  std::set<std::string> performed;
  for (const auto& [operation, count] : control.CallCounts()) {
    const auto old = before.find(operation);
    // An operation missing from the earlier counts stands at 0. Going from absent to 1 or from 2
    // to 3 puts it in the set; staying at 3 does not.
    if (count > (old == before.end() ? 0 : old->second)) performed.insert(operation);
  }
  return performed;
}

// Ends the delay however the timing ends, so a failed check leaves no
// stand-in that later checks would find slow.
class DelayInForce {
 public:
  DelayInForce(sim::Control& control, std::string operation, std::int32_t ms)
      : control_(control), operation_(std::move(operation)) {
    // If this throws, the destructor does not run, as the object was never built.
    control_.DelayOperation(operation_, ms);
  }
  ~DelayInForce() {
    try {
      // A delay of 0 ends it. Nothing may escape from here, since the destructor may be running
      // while another exception unwinds.
      control_.DelayOperation(operation_, 0);
    } catch (...) {
      // A stand-in that no longer answers has no delay left to end.
    }
  }
  DelayInForce(const DelayInForce&) = delete;
  DelayInForce& operator=(const DelayInForce&) = delete;

 private:
  // Held by reference: the control must outlive this object.
  sim::Control& control_;
  std::string operation_;
};

// Uses the steady clock, so a change of the system time cannot bend a measurement. The result
// keeps fractions of a millisecond.
double Milliseconds(const std::function<void()>& call) {
  const auto start = Clock::now();
  call();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One client call meant to perform the named operation.
struct OperationCall {
  std::string operation;
  std::function<void()> call;
};

// One call for every operation the stand-in counts, in an order that leaves
// the lock depth as it was and the export in place before the import.
std::vector<OperationCall> EveryOperationCall(host::Application& app,
                                              const std::string& exportPath) {
  // Held by the calls, so that each call is the one operation it names and
  // not the lookups leading to it.
  std::shared_ptr<host::Design> design = app.ActiveDocument();
  std::shared_ptr<host::ViaCollection> vias = design->Vias();
  // The design must hold at least one via.
  std::shared_ptr<host::Via> via = vias->Items().at(0);
  // The calls copy this pointer, so app must outlive them. The design, the collection and the via
  // are captured as shared pointers and live as long as the calls do.
  host::Application* a = &app;
  return {
      {"Application.Name", [a] { (void)a->Name(); }},
      {"Application.GetConfigParamString",
       [a] { (void)a->GetConfigParamString("directories", " CAMDir", "none"); }},
      {"Application.lockserver", [a] { a->lockserver(); }},
      {"Application.unlockserver", [a] { a->unlockserver(); }},
      {"Application.ActiveDocument", [a] { (void)a->ActiveDocument(); }},
      {"Document.FullName", [design] { (void)design->FullName(); }},
      {"Document.Name", [design] { (void)design->Name(); }},
      {"Document.ElectricalLayerCount", [design] { (void)design->ElectricalLayerCount(); }},
      {"Document.unit", [design] { (void)design->unit(); }},
      {"Document.SetUnit", [design] { design->setUnit(host::units::kMils); }},
      {"Document.Vias", [design] { (void)design->Vias(); }},
      {"Document.LayerName", [design] { (void)design->LayerName(1); }},
      {"Document.ExportASCII", [design, exportPath] { design->ExportASCII(exportPath, 32); }},
      {"Document.ImportNetList", [design, exportPath] { design->ImportNetList(exportPath); }},
      {"Vias.Count", [vias] { (void)vias->Count(); }},
      {"Vias.Items", [vias] { (void)vias->Items(); }},
      {"Via.Name", [via] { (void)via->Name(); }},
      {"Via.StartLayer", [via] { (void)via->StartLayer(); }},
      {"Via.EndLayer", [via] { (void)via->EndLayer(); }},
      {"Via.DrillSize", [via] { (void)via->DrillSize(); }},
      {"Via.PositionX", [via] { (void)via->PositionX(); }},
      {"Via.PositionY", [via] { (void)via->PositionY(); }},
  };
}

}  // namespace

// Works in two passes over the same calls: one without delay to learn what each performs, then one
// per operation name with that operation delayed. The second pass makes every call once for each
// name, so its length grows with both lists.
std::vector<std::string> DelayMisses(host::Application& app, sim::Control& control,
                                     const std::string& exportPath, std::int32_t delayMs,
                                     const WaitMeasure& waited) {
  std::vector<std::string> misses;
  const std::vector<OperationCall> calls = EveryOperationCall(app, exportPath);

  // What each call performs, read undelayed; this also makes every lookup
  // a client caches (names, the first batch of vias) before anything is timed.
  std::vector<std::set<std::string>> performs;
  // The union over all calls, used below to find operations that no call reaches.
  std::set<std::string> covered;
  for (const OperationCall& c : calls) {
    // Pushed in the order of calls, so performs[i] belongs to calls[i] in the timing loop.
    performs.push_back(Performed(control, c.call));
    // Asks for membership, not equality, because a call may perform further operations besides the
    // one it names.
    if (!performs.back().contains(c.operation)) {
      misses.push_back("the call for " + c.operation + " does not perform it");
    }
    covered.insert(performs.back().begin(), performs.back().end());
  }
  // Catches an operation added to kOpNames without a call for it in EveryOperationCall.
  for (std::string_view name : sim::kOpNames) {
    if (!covered.contains(std::string(name))) {
      misses.push_back("no call performs " + std::string(name));
    }
  }

  for (std::string_view name : sim::kOpNames) {
    const std::string delayed(name);
    // Lives for one round of the loop, so the delay is ended before the next name gets its own and
    // two never overlap.
    const DelayInForce delay(control, delayed, delayMs);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const double ms = waited ? waited(calls[i].call) : Milliseconds(calls[i].call);
      const bool own = performs[i].contains(delayed);
      // With delayMs 200, a call that performs the delayed operation misses below 180 ms and any
      // other call misses from 100 ms up. The gap between the limits leaves room for timer error
      // on one side and ordinary call time on the other.
      if (own ? ms < delayMs * 0.9 : ms >= delayMs * 0.5) {
        misses.push_back(delayed + " delayed by " + std::to_string(delayMs) + " ms: the call for " +
                         calls[i].operation + " took " +
                         std::to_string(static_cast<long long>(ms)) + " ms");
      }
    }
  }
  return misses;
}

std::vector<std::string> RefusalMisses(sim::Control& control,
                                       const std::vector<std::string>& names) {
  // One row per member that takes an operation name, so all are held to the same refusal. A
  // further member needs only a row here.
  const struct {
    const char* member;
    std::function<void(const std::string&)> call;
  } members[] = {
      {"CallCount", [&](const std::string& name) { (void)control.CallCount(name); }},
      {"DelayOperation", [&](const std::string& name) { control.DelayOperation(name, 5000); }},
      {"InjectFault",
       [&](const std::string& name) {
         // The fault would start with the first call and carry number 70; the text is arbitrary,
         // as the rule should be refused.
         control.InjectFault({name, 0, 70, "x"});
       }},
  };
  std::vector<std::string> misses;
  // Taken before the first refused call and compared once at the end.
  const std::map<std::string, std::int64_t> before = control.CallCounts();
  for (const std::string& name : names) {
    for (const auto& m : members) {
      const std::string what = std::string(m.member) + "('" + name + "')";
      try {
        m.call(name);
        // Reached only when the call did not throw, that is, when the unknown name was accepted.
        misses.push_back(what + " was taken");
      } catch (const Failure& f) {
        const std::string want = "Unknown operation '" + name + "'";
        // Number and text both have to match; a refusal for some other reason is a miss too.
        if (f.number() != err::kInvalidCall || f.description() != want) {
          misses.push_back(what + " failed with " + std::to_string(f.number()) + " \"" +
                           f.description() + "\"");
        }
      }
    }
  }
  // Compares the whole maps, so a new entry under an unknown name shows as well as a raised count.
  if (control.CallCounts() != before) misses.push_back("the refused calls changed the counts");
  return misses;
}

std::vector<std::string> BusyMisses(host::Application& app, sim::Control& control,
                                    std::int32_t busyMs) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> misses;
  for (const char* kind : {"retrylater", "rejected"}) {
    const std::string k = kind;
    // Starts the counts at 0, so that the count of Application.Name further down must be exactly 1
    // or 0.
    control.ResetCallCounts();
    // Only the difference from this value is used, so refusals from earlier rounds do not matter.
    const std::int64_t refusedBefore = control.RefusedCount();
    // Taken before SetBusy, so the time measured covers the whole busy time. Started afterwards,
    // it could fall short of busyMs for a client that waited correctly.
    const auto started = Clock::now();
    control.SetBusy(busyMs, kind);
    // The control is never refused, however busy the editor.
    (void)control.LockDepth();
    // Two outcomes are allowed: the client waits the busy time out and gets its answer, or it
    // gives up with a Failure that says busy.
    bool answered = false;
    try {
      (void)app.Name();
      answered = true;
    } catch (const Failure& f) {
      if (!f.busy()) misses.push_back(k + ": refused with " + ErrorText(f) + ", not as busy");
    }
    const auto waited = Clock::now() - started;
    const std::int64_t refused = control.RefusedCount() - refusedBefore;
    // Holds for both outcomes: a client that waited must have been refused at least once before
    // its answer.
    if (refused < 1) misses.push_back(k + ": no refusal counted");
    if (answered && waited < std::chrono::milliseconds(busyMs)) {
      misses.push_back(k + ": answered while busy");
    }
    // However often the client tried, an answered call counts once and a refused one not at all.
    if (control.CallCount("Application.Name") != (answered ? 1 : 0)) {
      misses.push_back(k + ": a refused call was counted as the operation");
    }
    // A client that gave up may get here with busy time left; this ends it, so the next call has
    // to succeed.
    control.SetBusy(0, kind);
    try {
      (void)app.Name();
    } catch (const Failure& f) {
      misses.push_back(k + ": after SetBusy(0): " + ErrorText(f));
    }
  }
  const struct {
    std::int32_t ms;
    const char* kind;
    // The exact text expected. The first row has a valid time and a wrong kind, the second the
    // reverse, so each rule is tested alone.
    const char* want;
  } refusals[] = {{1000, "later", "Unknown kind of busy 'later'"},
                  {-1, "rejected", "The busy time may not be negative (-1 ms)"}};
  for (const auto& r : refusals) {
    try {
      control.SetBusy(r.ms, r.kind);
      misses.push_back(std::string("SetBusy(") + std::to_string(r.ms) + ", " + r.kind +
                       ") was taken");
    } catch (const Failure& f) {
      if (f.number() != err::kInvalidCall || f.description() != r.want) {
        misses.push_back(std::string("SetBusy: ") + ErrorText(f));
      }
    }
  }
  try {
    (void)app.Name();
  } catch (const Failure& f) {
    misses.push_back("a refused SetBusy made the editor busy: " + ErrorText(f));
  }
  return misses;
}

}  // namespace quorvane::testsupport
