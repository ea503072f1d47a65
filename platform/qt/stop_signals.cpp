#include "platform/qt/stop_signals.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace quorvane::platform {
namespace {

// What a signal handler may touch: a lock-free atomic and a pipe.
std::atomic<int> firstSignal{0};
int wakeWrite = -1;

extern "C" void OnStopSignal(int signal) {
  int none = 0;
  firstSignal.compare_exchange_strong(none, signal);
  if (wakeWrite >= 0) {
    const char byte = 1;
    // Full pipe: a wake-up is already pending, which is all that matters.
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  }
}

// Every signal another process (or the system, for the limits) may send
// whose default would end the program with the editor still locked: each
// asks the run to stop instead. The faults of the program itself (SIGSEGV
// and the like) cannot be answered that way and keep their default.
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGALRM, SIGUSR1,
                            SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL};

}  // namespace

struct StopSignals::Impl {
  struct sigaction previous[std::size(kSignals)] = {};
  struct sigaction previousPipe = {};
  int wakeRead = -1;
  std::unique_ptr<QSocketNotifier> notifier;
};

StopSignals::StopSignals() : impl_(std::make_unique<Impl>()) {
  firstSignal = 0;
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
  // A reader that went away (quorvane-cli ... | head -1) is a write that
  // fails, which the program reports, not a signal that ends it mid-run.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &impl_->previousPipe);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &impl_->previous[i], nullptr);
  }
  ::sigaction(SIGPIPE, &impl_->previousPipe, nullptr);
  impl_->notifier.reset();
  if (wakeWrite >= 0) ::close(wakeWrite);
  if (impl_->wakeRead >= 0) ::close(impl_->wakeRead);
  wakeWrite = -1;
}

int StopSignals::received() const { return firstSignal.load(); }

void StopSignals::OnSignal(std::function<void(int signal)> callback) {
  if (impl_->wakeRead < 0) return;
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->wakeRead, QSocketNotifier::Read);
  const int fd = impl_->wakeRead;
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this, fd, callback] {
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    callback(received());
  });
}

void EndProgramOnSignal(StopSignals& stopSignals, std::function<void()> stopRun) {
  stopSignals.OnSignal([stopRun = std::move(stopRun)](int signal) {
    if (stopRun) stopRun();
    QCoreApplication::exit(SignalExitCode(signal));
  });
}

}  // namespace quorvane::platform
