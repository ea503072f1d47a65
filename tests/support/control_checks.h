#pragma once
// The stand-in's control rules checked through any client, so that the
// model in process, the bus stand-in and the COM stand-in are held to one
// table: a delay set by operation name ("Via.PositionX") slows every call
// that performs that operation and no other, and a name that is no
// operation is refused alike by every member that takes one. Plain C++ over
// host::Application and sim::Control.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/automation.h"
#include "sim/model/control.h"

namespace quorvane::testsupport {

// Makes one client call for every operation the stand-in counts, over app's
// active design (which needs a via and a layer 1; exportPath is where the
// ExportASCII call writes and the ImportNetList call reads back). Then
// delays each operation by delayMs in turn and times every call: a call that
// performs the delayed operation (as the call counts tell) must take at
// least nine tenths of the delay, any other call less than half of it. The
// design is left in mils, the lock depth as it was, every delay ended. One
// line per miss, and per operation no call performs; empty when every delay
// slowed its own operation and nothing else. waited gives the milliseconds
// one call waited; empty, the call is timed by the clock.
using WaitMeasure = std::function<double(const std::function<void()>& call)>;
std::vector<std::string> DelayMisses(host::Application& app, sim::Control& control,
                                     const std::string& exportPath, std::int32_t delayMs,
                                     const WaitMeasure& waited = {});

// Gives each name to CallCount, DelayOperation (5000 ms) and InjectFault
// (from the first call on): each must refuse it with Failure 5 "Unknown
// operation '<name>'" and leave every count as it was. One line per miss.
std::vector<std::string> RefusalMisses(sim::Control& control,
                                       const std::vector<std::string>& names);

// SetBusy's rules through any client: for each kind, busy for busyMs, a
// call of app (which may wait itself, or be refused) does not reach the
// operation's count while the busy time lasts and each refusal is counted
// apart; the control answers meanwhile; SetBusy(0) ends it; an unknown kind
// and a negative time are refused with 5 and change nothing. One line per
// miss.
std::vector<std::string> BusyMisses(host::Application& app, sim::Control& control,
                                    std::int32_t busyMs);

}  // namespace quorvane::testsupport
