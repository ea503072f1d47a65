#pragma once
// The one thread that owns a COM connection to the editor. Every call to the
// editor runs there; the caller waits for it with a time limit. A call that
// does not come back in time cannot be cancelled (CoCancelCall aborts under
// Wine), so the connection is then given up: the thread is left to finish or
// hang on its own, and every later call fails at once with 462.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvane::platform::com {

class EditorThread {
 public:
  // Starts the thread and initialises COM on it (multithreaded apartment, so
  // that nothing needs a message loop while it waits for work).
  EditorThread();
  // Waits a little for queued releases, then for the thread; a thread stuck
  // in a call that never returns is left behind rather than waited for.
  ~EditorThread();
  EditorThread(const EditorThread&) = delete;
  EditorThread& operator=(const EditorThread&) = delete;

  // Runs work on the thread and returns once it has, rethrowing what it threw.
  // Throws 462 at once when the connection is already broken, and 462 "did
  // not answer within" (breaking it) when work takes longer than limit. Work
  // that throws Failure 462 (the editor has gone) breaks it too.
  void Call(std::function<void()> work, std::chrono::milliseconds limit);

  // Runs work on the thread some time later, unwaited; for releases.
  // Exceptions are dropped. Work posted after a hang may never run.
  void Post(std::function<void()> work) noexcept;

  bool broken() const;
  void MarkBroken();

 private:
  struct Shared;
  struct Job;
  static void Loop(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

// True on the editor thread of any connection.
bool OnEditorThread();

}  // namespace quorvane::platform::com
