#include "platform/qt/stop_signals.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <iterator>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#endif

namespace quorvane::platform {
namespace {

// What a signal handler may touch: a lock-free atomic and a pipe.
std::atomic<int> firstSignal{0};
#ifndef _WIN32
int wakeWrite = -1;
#endif

extern "C" void OnStopSignal(int signal) {
  int none = 0;
  firstSignal.compare_exchange_strong(none, signal);
#ifndef _WIN32
  if (wakeWrite >= 0) {
    const char byte = 1;
    // Full pipe: a wake-up is already pending, which is all that matters.
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  }
#endif
}

#ifdef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

}  // namespace

struct StopSignals::Impl {
#ifdef _WIN32
  void (*previous[std::size(kSignals)])(int) = {};
  std::unique_ptr<QTimer> poll;
  int seen = 0;
#else
  struct sigaction previous[std::size(kSignals)] = {};
  int wakeRead = -1;
  std::unique_ptr<QSocketNotifier> notifier;
#endif
};

StopSignals::StopSignals() : impl_(std::make_unique<Impl>()) {
  firstSignal = 0;
#ifdef _WIN32
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    impl_->previous[i] = std::signal(kSignals[i], OnStopSignal);
  }
#else
  int fds[2];
  if (::pipe(fds) == 0) {
    for (int fd : fds) {
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    impl_->wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted, so that no read or write of the program fails with EINTR.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &action, &impl_->previous[i]);
  }
#endif
}

StopSignals::~StopSignals() {
#ifdef _WIN32
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    std::signal(kSignals[i], impl_->previous[i]);
#else
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &impl_->previous[i], nullptr);
  }
  impl_->notifier.reset();
  if (wakeWrite >= 0) ::close(wakeWrite);
  if (impl_->wakeRead >= 0) ::close(impl_->wakeRead);
  wakeWrite = -1;
#endif
}

int StopSignals::received() const { return firstSignal.load(); }

void StopSignals::OnSignal(std::function<void(int signal)> callback) {
#ifdef _WIN32
  // No pipe to wake on here: the signal's flag is looked at a few times a second.
  impl_->poll = std::make_unique<QTimer>();
  QObject::connect(impl_->poll.get(), &QTimer::timeout, [this, callback] {
    if (received() != 0 && impl_->seen == 0) {
      impl_->seen = received();
      callback(impl_->seen);
    }
  });
  impl_->poll->start(100);
#else
  if (impl_->wakeRead < 0) return;
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->wakeRead, QSocketNotifier::Read);
  const int fd = impl_->wakeRead;
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this, fd, callback] {
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    callback(received());
  });
#endif
}

}  // namespace quorvane::platform
