#pragma once
// What every object of one COM attach shares: the editor thread that owns
// the connection, the member ids looked up so far and the time limits. The
// objects of platform/com/editor.cpp are thin handles onto it.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "host/call_timeouts.h"
#include "host/failure.h"
#include "platform/com/dispatch.h"
#include "platform/com/failure.h"
#include "platform/com/read_pool.h"
#include "platform/com/thread.h"

namespace quorvane::platform::com {

// The limits of host::CallTimeouts, as the editor thread waits for them.
struct Timeouts {
  explicit Timeouts(const host::CallTimeouts& t)
      : liveness(t.livenessMs), ordinary(t.normalMs), files(t.longMs) {}
  std::chrono::milliseconds liveness;  // the application's Name
  std::chrono::milliseconds ordinary;
  std::chrono::milliseconds files;  // ExportASCII, ImportNetList
};

class Session {
 public:
  // readsInFlight: how many threads read vias side by side (1: the reading
  // goes one call at a time through the editor thread).
  explicit Session(Timeouts timeouts, unsigned readsInFlight = 1)
      : timeouts_(timeouts), readsInFlight_(readsInFlight) {}
  ~Session() {
    if (pool_ && broken()) pool_->LeaveBehind();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Timeouts& timeouts() const { return timeouts_; }
  unsigned readsInFlight() const { return readsInFlight_; }

  // The threads that read vias side by side, started on first use.
  ReadPool& pool() {
    // More threads than this only queue in the editor's apartment.
    constexpr unsigned kMostThreads = 16;
    if (!pool_) pool_ = std::make_unique<ReadPool>(std::min(readsInFlight_, kMostThreads));
    return *pool_;
  }

  // Runs work(ids) on the editor thread within limit and hands back its
  // result. work is copied into the job and must capture only by value: a
  // call given up on may still be running there after this has returned.
  template <typename F>
  auto Run(std::chrono::milliseconds limit, F work) -> std::invoke_result_t<F&, DispIdCache&> {
    using Result = std::invoke_result_t<F&, DispIdCache&>;
    if constexpr (std::is_void_v<Result>) {
      thread_.Call([work = std::move(work), ids = ids_]() mutable { work(*ids); }, limit);
    } else {
      auto result = std::make_shared<Result>();
      thread_.Call([work = std::move(work), ids = ids_, result]() mutable { *result = work(*ids); },
                   limit);
      return std::move(*result);
    }
  }

  // For the members that put the editor back as a run found it (unlock, the
  // unit). On a broken session the work is still queued, unwaited, behind the
  // call the editor never answered, and the caller hears 462 as from Run: an
  // editor that was only frozen finds itself unlocked and in its own unit
  // when it wakes up, as on the bus.
  template <typename F>
  void RunOrQueue(std::chrono::milliseconds limit, F work) {
    ++queued_->handed;
    const bool waited = !broken();
    // Set once the caller no longer waits for it.
    auto abandoned = std::make_shared<std::atomic<bool>>(!waited);
    // Counted where it runs, so that one given up on is heard of when it
    // ends after all.
    auto counted = [work = std::move(work), queued = queued_, abandoned](DispIdCache& ids) mutable {
      try {
        work(ids);
        ++queued->succeeded;
      } catch (const Failure& f) {
        // Turned away undone by a busy editor: a caller still waiting asks
        // again.
        if (f.busy() && !*abandoned) {
          --queued->handed;
        } else {
          queued->failed = true;
        }
        throw;
      } catch (...) {
        queued->failed = true;
        throw;
      }
    };
    if (!waited) {
      queued_->unwaited = true;
      thread_.Post([counted = std::move(counted), ids = ids_]() mutable {
        try {
          counted(*ids);
        } catch (...) {
        }
      });
      throw Failure::EditorUnavailable();
    }
    try {
      Run(limit, std::move(counted));
    } catch (const Failure& f) {
      // Given up on or past its time, it still runs (or waits) there.
      if (f.number() == err::kServerUnavailable) {
        *abandoned = true;
        queued_->unwaited = true;
      }
      throw;
    }
  }

  // done, on the editor thread, once the work RunOrQueue was given so far
  // has all run without a failure, some of it unwaited (see
  // host::Application::WhenQueuedCallsAnswered).
  void WhenQueuedAnswered(std::function<void()> done) {
    if (!queued_->unwaited) return;
    thread_.Post([queued = queued_, handed = queued_->handed.load(), done = std::move(done)] {
      if (!queued->failed && queued->succeeded == handed) done();
    });
  }

  // Gives an object of the editor back from the editor thread, unwaited.
  void Release(IUnknown* object) noexcept {
    if (object) thread_.Post([object] { object->Release(); });
  }

  bool broken() const { return thread_.broken(); }
  void MarkBroken() { thread_.MarkBroken(); }

 private:
  Timeouts timeouts_;
  unsigned readsInFlight_;
  std::unique_ptr<ReadPool> pool_;
  // What RunOrQueue left for the editor: shared with the jobs, which may
  // outlive this.
  struct Queued {
    std::atomic<unsigned> handed{0};     // put back work given to RunOrQueue
    std::atomic<unsigned> succeeded{0};  // ... that ran without a failure
    std::atomic<bool> unwaited{false};   // some of it queued or given up on
    std::atomic<bool> failed{false};
  };
  std::shared_ptr<Queued> queued_ = std::make_shared<Queued>();
  // Touched on the editor thread only; shared with jobs that may outlive this.
  std::shared_ptr<DispIdCache> ids_ = std::make_shared<DispIdCache>();
  EditorThread thread_;  // last member: it must stop before what it uses goes
};

}  // namespace quorvane::platform::com
