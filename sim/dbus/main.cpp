// layout-sim: the stand-in editor. Opens a board with the design model and
// serves it on the session bus under the editor's ProgID until told to quit
// (control interface Quit, SIGTERM or SIGINT).

#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "host/failure.h"
#include "platform/dbus/protocol.h"
#include "sim/dbus/server.h"
#include "sim/model/sim_application.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnQuitSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here; the event loop does the rest.
  [[maybe_unused]] ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

// Turns SIGTERM and SIGINT into an ordinary quit of the event loop, so the
// bus name is given up cleanly.
bool QuitOnSignals(QCoreApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

int Refuse(const QString& text) {
  std::fprintf(stderr, "layout-sim: %s\n", qPrintable(text));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("layout-sim"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Stand-in layout editor on the D-Bus session bus, as \"%1\".")
          .arg(QLatin1String(quorvane::dbus::kService)));
  parser.addHelpOption();
  const QCommandLineOption camDir(QStringLiteral("cam-dir"),
                                  QStringLiteral("Folder returned for the CAM folder setting."),
                                  QStringLiteral("DIR"));
  parser.addOption(camDir);
  parser.addPositionalArgument(QStringLiteral("board"),
                               QStringLiteral("ASCII design file to open (optional)."),
                               QStringLiteral("[BOARD.asc]"));
  parser.process(app);
  const QStringList boards = parser.positionalArguments();
  if (boards.size() > 1) return Refuse(QStringLiteral("give at most one board file"));

  quorvane::sim::SimOptions options;
  if (parser.isSet(camDir)) {
    options.camDir = parser.value(camDir).toStdString();
    options.hasCamDir = true;
  }
  quorvane::sim::SimApplication model(options);
  if (!boards.isEmpty()) {
    try {
      model.OpenBoard(boards.front().toStdString());
    } catch (const quorvane::Failure& f) {
      return Refuse(QStringLiteral("cannot open board '%1': %2")
                        .arg(boards.front(), QString::fromStdString(f.description())));
    }
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return Refuse(QStringLiteral("no session bus: %1").arg(bus.lastError().message()));
  }
  quorvane::sim::RegisterDbusTypes();
  quorvane::sim::AutomationObject automation(model);
  quorvane::sim::ControlObject control(model, automation);
  QString error;
  if (!quorvane::sim::RegisterObjects(bus, automation, control, &error)) {
    return Refuse(QStringLiteral("cannot serve the automation objects: %1").arg(error));
  }
  // Signals before the name: whoever sees the name owned may stop the
  // stand-in at once, and must find it ending cleanly, not killed.
  if (!QuitOnSignals(app)) return Refuse(QStringLiteral("cannot watch for SIGTERM"));
  // Objects first, name last: whoever sees the name owned can call at once.
  const QString service = QLatin1String(quorvane::dbus::kService);
  if (!bus.registerService(service)) {
    return Refuse(QStringLiteral("the name \"%1\" is already owned on the session bus: another "
                                 "editor is running")
                      .arg(service));
  }
  // A stand-in whose bus has gone can never be reached again; ending keeps a
  // private test bus from leaving it behind.
  bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
              QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), &app,
              SLOT(quit()));

  const int code = app.exec();
  bus.unregisterService(service);
  return code;
}
