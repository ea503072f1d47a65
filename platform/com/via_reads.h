#pragma once
// The reading of many vias with calls in flight: each call of a via made on
// a thread of the session's ReadPool, on the proxy the enumeration handed
// out, its answer matched to its via on the caller's thread, where the plan
// lives. One reading, a batch of proxies at a time.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "host/via_reads.h"
#include "platform/com/session.h"

namespace quorvane::platform::com {

class InFlightReads {
 public:
  InFlightReads(Session& session, host::ViaReadPlan& plan);
  // However the reading ends, the calls in flight and the releases are
  // waited for (each at most the ordinary limit), so that no proxy is given
  // back while a call uses it; past the limit the session is broken and
  // the threads are left to themselves.
  ~InFlightReads();
  InFlightReads(const InFlightReads&) = delete;
  InFlightReads& operator=(const InFlightReads&) = delete;

  // Reads the vias first, first+1, ... of proxies as the plan asks. False
  // when the plan ended the reading (a gone or frozen editor): the calls
  // still in flight are abandoned.
  bool ReadBatch(const std::vector<IDispatch*>& proxies, std::size_t first);

  // Gives proxies back through the pool, beside the next batch's reads.
  void Release(std::vector<IDispatch*> proxies);

  // Waits for the releases.
  void Finish();

 private:
  struct Inbox;
  using Clock = std::chrono::steady_clock;

  void Submit(IDispatch* proxy, std::size_t via, host::ViaMember member);
  void Drain() noexcept;

  Session& session_;
  host::ViaReadPlan& plan_;
  std::shared_ptr<Inbox> inbox_;
  std::array<std::optional<DISPID>, 6> ids_;
  std::vector<std::pair<std::size_t, Clock::time_point>> inFlight_;  // via, deadline
};

}  // namespace quorvane::platform::com
