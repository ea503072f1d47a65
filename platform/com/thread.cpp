#include "platform/com/thread.h"

#include <objbase.h>

#include <algorithm>
#include <utility>

#include "host/call_wait.h"
#include "host/failure.h"
#include "platform/com/failure.h"

namespace quorvane::platform::com {
namespace {
thread_local bool onEditorThread = false;
}  // namespace

struct EditorThread::Job {
  std::function<void()> work;
  bool waited = false;
  bool done = false;
  std::exception_ptr error;
};

// Lives as long as either side needs it: a thread left behind after a hang
// still finds its queue when (if ever) the call comes back.
struct EditorThread::Shared {
  std::mutex mutex;
  std::condition_variable wake;      // the thread: work or stop
  std::condition_variable finished;  // callers: a waited job is done
  std::deque<std::shared_ptr<Job>> queue;
  bool stop = false;
  bool broken = false;
  bool exited = false;
};

EditorThread::EditorThread() : shared_(std::make_shared<Shared>()) {
  thread_ = std::thread(&EditorThread::Loop, shared_);
}

EditorThread::~EditorThread() {
  // Long enough for the last releases of a live editor; a frozen editor may
  // hold a release (a remote call too) forever, and the program must go on.
  constexpr auto kDrainLimit = std::chrono::seconds(5);
  bool exited = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
    if (!shared_->broken) {
      exited = shared_->finished.wait_for(lock, kDrainLimit, [&] { return shared_->exited; });
    }
  }
  if (exited) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void EditorThread::Loop(std::shared_ptr<Shared> shared) {
  onEditorThread = true;
  const HRESULT init = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stop || !shared->queue.empty(); });
      // Releases queued before the stop still run, so nothing stays marshaled.
      if (shared->queue.empty()) break;
      job = std::move(shared->queue.front());
      shared->queue.pop_front();
    }
    std::exception_ptr error;
    if (FAILED(init)) {
      error = std::make_exception_ptr(Translate(init, nullptr));
    } else {
      try {
        job->work();
      } catch (...) {
        error = std::current_exception();
      }
    }
    job->work = nullptr;  // what it captured goes here, on this thread
    if (job->waited) {
      {
        std::lock_guard lock(shared->mutex);
        job->error = error;
        job->done = true;
      }
      shared->finished.notify_all();
    }
  }
  if (SUCCEEDED(init)) ::CoUninitialize();
  {
    std::lock_guard lock(shared->mutex);
    shared->exited = true;
  }
  shared->finished.notify_all();
}

void EditorThread::Call(std::function<void()> work, std::chrono::milliseconds limit) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->waited = true;
  std::unique_lock lock(shared_->mutex);
  if (shared_->broken) throw Failure::EditorUnavailable();
  shared_->queue.push_back(job);
  shared_->wake.notify_all();
  // In slices, so that a Cancel or a stop signal can give the call up long
  // before its limit; the caller's check runs without the lock held.
  const auto started = std::chrono::steady_clock::now();
  const auto end = started + limit;
  while (!job->done) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) {
      shared_->broken = true;
      throw Failure::EditorTimedOut(limit.count());
    }
    const auto slice =
        std::min<std::chrono::steady_clock::duration>(end - now, host::GiveUpScope::kPollMs);
    if (shared_->finished.wait_for(lock, slice, [&] { return job->done; })) break;
    lock.unlock();
    const bool giveUp = host::GiveUpWaiting(std::chrono::steady_clock::now() - started);
    lock.lock();
    if (giveUp && !job->done) {
      shared_->broken = true;
      throw Failure(err::kServerUnavailable, host::kGivenUpText);
    }
  }
  if (!job->error) return;
  try {
    std::rethrow_exception(job->error);
  } catch (const Failure& f) {
    if (f.number() == err::kServerUnavailable) shared_->broken = true;
    throw;
  }
}

void EditorThread::Post(std::function<void()> work) noexcept {
  try {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    {
      std::lock_guard lock(shared_->mutex);
      shared_->queue.push_back(std::move(job));
    }
    shared_->wake.notify_all();
  } catch (...) {
    // Out of memory: the object stays alive in the editor until it ends.
  }
}

bool EditorThread::broken() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->broken;
}

void EditorThread::MarkBroken() {
  std::lock_guard lock(shared_->mutex);
  shared_->broken = true;
}

bool OnEditorThread() { return onEditorThread; }

}  // namespace quorvane::platform::com
