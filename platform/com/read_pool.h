#pragma once
// A few threads of the multithreaded apartment that make calls on proxies
// handed out to the editor thread: a proxy of the multithreaded apartment
// may be called from any of its threads. The editor serves the calls one
// at a time as before; the threads only keep the next one waiting there, so
// that no round trip is spent idle on both sides.
//
// A thread stuck in a call that never returns cannot be cancelled (see
// EditorThread); the pool is then left behind, its threads to finish or
// hang on their own.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvane::platform::com {

class ReadPool {
 public:
  explicit ReadPool(unsigned threads);
  // Waits a little for the work queued, then for the threads; threads stuck
  // in a call are left behind rather than waited for.
  ~ReadPool();
  ReadPool(const ReadPool&) = delete;
  ReadPool& operator=(const ReadPool&) = delete;

  unsigned size() const { return static_cast<unsigned>(threads_.size()); }

  // For a pool whose editor stopped answering: the destructor leaves the
  // threads at once instead of waiting for them.
  void LeaveBehind() { leaveBehind_ = true; }

  // Runs work on one of the threads, unwaited; work reports its own result
  // and must capture only by value. Exceptions are dropped.
  void Post(std::function<void()> work) noexcept;

 private:
  struct Shared;
  static void Loop(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> threads_;
  bool leaveBehind_ = false;
};

}  // namespace quorvane::platform::com
