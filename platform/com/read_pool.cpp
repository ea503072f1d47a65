#include "platform/com/read_pool.h"

#include <objbase.h>

#include <chrono>

namespace quorvane::platform::com {

struct ReadPool::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable exited;
  std::deque<std::function<void()>> queue;
  bool stop = false;
  unsigned running = 0;
};

ReadPool::ReadPool(unsigned threads) : shared_(std::make_shared<Shared>()) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    {
      std::lock_guard lock(shared_->mutex);
      ++shared_->running;
    }
    threads_.emplace_back(&ReadPool::Loop, shared_);
  }
}

ReadPool::~ReadPool() {
  // As long as the editor thread gives its last releases.
  constexpr auto kDrainLimit = std::chrono::seconds(5);
  bool exited = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
    if (!leaveBehind_) {
      exited = shared_->exited.wait_for(lock, kDrainLimit, [&] { return shared_->running == 0; });
    }
  }
  for (std::thread& t : threads_) {
    if (exited) {
      t.join();
    } else {
      t.detach();
    }
  }
}

void ReadPool::Loop(std::shared_ptr<Shared> shared) {
  const HRESULT init = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stop || !shared->queue.empty(); });
      // Work queued before the stop still runs, so nothing stays marshaled.
      if (shared->queue.empty()) break;
      work = std::move(shared->queue.front());
      shared->queue.pop_front();
    }
    // Without COM on this thread a call would fail; the work finds out.
    try {
      work();
    } catch (...) {
    }
    work = nullptr;  // what it captured goes here, on this thread
  }
  if (SUCCEEDED(init)) ::CoUninitialize();
  {
    std::lock_guard lock(shared->mutex);
    --shared->running;
  }
  shared->exited.notify_all();
}

void ReadPool::Post(std::function<void()> work) noexcept {
  try {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->queue.push_back(std::move(work));
    }
    shared_->wake.notify_one();
  } catch (...) {
    // Out of memory: the work is lost, as a release would be.
  }
}

}  // namespace quorvane::platform::com
