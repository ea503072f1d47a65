#include "tests/support/sim_process.h"

#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <cstdlib>
#include <stdexcept>

#include "platform/dbus/protocol.h"

namespace quorvane::testsupport {
namespace {

constexpr int kPollMs = 10;

QString Service() { return QLatin1String(dbus::kService); }

// The pid of the process that owns the editor's name; 0 when none does.
std::int64_t OwnerPid() {
  QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
  if (!daemon) return 0;
  const QDBusReply<uint> pid = daemon->servicePid(Service());
  return pid.isValid() ? static_cast<std::int64_t>(pid.value()) : 0;
}

QStringList Arguments(const SimStart& start) {
  QStringList args;
  if (!start.camDir.empty())
    args << QStringLiteral("--cam-dir") << QString::fromStdString(start.camDir);
  for (const std::string& a : start.extraArgs) args << QString::fromStdString(a);
  if (!start.board.empty()) args << QString::fromStdString(start.board);
  return args;
}

}  // namespace

std::string LayoutSimPath() {
  const char* path = std::getenv("QUORVANE_LAYOUT_SIM");
  if (!path || !*path) {
    throw std::runtime_error(
        "QUORVANE_LAYOUT_SIM is not set: register the test with quorvane_add_test");
  }
  return path;
}

struct SimProcess::Impl {
  QProcess process;
  QByteArray errors;
  std::int64_t lastPid = 0;
  bool frozen = false;

  void Collect() { errors += process.readAllStandardError(); }

  bool Running() const { return process.state() != QProcess::NotRunning; }

  // The daemon drops a dead peer's name a moment after the process ends; a
  // successor started before that would find the name taken.
  void WaitUntilNameFree() {
    const QDeadlineTimer deadline(3000);
    while (lastPid != 0 && OwnerPid() == lastPid && !deadline.hasExpired()) {
      QThread::msleep(kPollMs);
    }
  }

  bool WaitEnd(int ms) {
    if (!Running()) return true;
    const bool ended = process.waitForFinished(ms);
    Collect();
    return ended;
  }
};

SimProcess::SimProcess() : impl_(std::make_unique<Impl>()) {
  impl_->process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
}

SimProcess::SimProcess(const SimStart& start) : SimProcess() { Start(start); }

SimProcess::~SimProcess() {
  try {
    Stop(2000);
  } catch (...) {
    // A destructor that throws would hide the test's own failure.
  }
}

void SimProcess::Start(const SimStart& start) {
  if (impl_->Running()) Stop();
  impl_->errors.clear();
  impl_->frozen = false;
  impl_->process.start(QString::fromStdString(LayoutSimPath()), Arguments(start));
  if (!impl_->process.waitForStarted(start.readyTimeoutMs)) {
    throw std::runtime_error("layout-sim did not start: " +
                             impl_->process.errorString().toStdString());
  }
  impl_->lastPid = impl_->process.processId();
  const QDeadlineTimer deadline(start.readyTimeoutMs);
  while (OwnerPid() != impl_->lastPid) {
    // waitForFinished doubles as the pause between two looks at the bus.
    if (impl_->process.waitForFinished(kPollMs)) {
      impl_->Collect();
      throw std::runtime_error("layout-sim ended before owning the bus name (exit code " +
                               std::to_string(exitCode()) + "): " + impl_->errors.toStdString());
    }
    if (deadline.hasExpired()) {
      impl_->process.kill();
      impl_->WaitEnd(3000);
      throw std::runtime_error("layout-sim did not own the bus name within " +
                               std::to_string(start.readyTimeoutMs) +
                               " ms: " + impl_->errors.toStdString());
    }
  }
}

std::int64_t SimProcess::pid() const { return impl_->Running() ? impl_->lastPid : 0; }

bool SimProcess::running() const { return impl_->Running(); }

void SimProcess::Stop(int graceMs) {
  if (!impl_->Running()) return;
  Thaw();
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* daemon = bus.interface();
  // Quit only the process we started, never whoever else may own the name.
  if (daemon && OwnerPid() == impl_->lastPid) {
    const QString owner = daemon->serviceOwner(Service()).value();
    QDBusMessage quit = QDBusMessage::createMethodCall(owner, QLatin1String(dbus::kControlPath),
                                                       QLatin1String(dbus::kControlInterface),
                                                       QStringLiteral("Quit"));
    quit.setAutoStartService(false);
    bus.call(quit, QDBus::Block, graceMs);
  }
  if (!impl_->WaitEnd(graceMs)) {
    impl_->process.terminate();
    if (!impl_->WaitEnd(graceMs)) {
      impl_->process.kill();
      impl_->WaitEnd(graceMs);
    }
  }
  impl_->WaitUntilNameFree();
}

void SimProcess::Kill() {
  if (!impl_->Running()) return;
  impl_->process.kill();
  impl_->WaitEnd(5000);
  impl_->frozen = false;
  impl_->WaitUntilNameFree();
}

void SimProcess::Freeze() {
  if (!impl_->Running() || impl_->frozen) return;
  ::kill(static_cast<pid_t>(impl_->lastPid), SIGSTOP);
  impl_->frozen = true;
}

void SimProcess::Thaw() {
  if (!impl_->Running() || !impl_->frozen) return;
  ::kill(static_cast<pid_t>(impl_->lastPid), SIGCONT);
  impl_->frozen = false;
}

int SimProcess::exitCode() const {
  if (impl_->Running()) return -1;
  return impl_->process.exitStatus() == QProcess::NormalExit ? impl_->process.exitCode() : -1;
}

std::string SimProcess::errorOutput() {
  impl_->Collect();
  return impl_->errors.toStdString();
}

SimRun RunLayoutSim(const std::vector<std::string>& args, int timeoutMs) {
  QProcess process;
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  process.start(QString::fromStdString(LayoutSimPath()), list);
  SimRun run;
  if (!process.waitForStarted(timeoutMs)) {
    run.errorOutput = process.errorString().toStdString();
    return run;
  }
  run.finished = process.waitForFinished(timeoutMs);
  if (!run.finished) {
    process.kill();
    process.waitForFinished(3000);
  } else if (process.exitStatus() == QProcess::NormalExit) {
    run.exitCode = process.exitCode();
  }
  run.errorOutput = process.readAllStandardError().toStdString();
  return run;
}

}  // namespace quorvane::testsupport
