// What the session bus costs the program: one automation call, and reading
// the six members of every via of a generated 12-layer board of 20,000 vias,
// against a layout-sim of its own. Prints figures; checks nothing.
//
//   dbus-run-session -- build/bin/bench_bus_calls [--calls N] [--layers L]
//                                                 [--vias V] [--rounds R]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bus_bench_support.h"
#include "host/automation.h"
#include "platform/dbus/editor.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "sim/model/sim_application.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;

struct Settings {
  int calls = 2000;
  int layers = 12;
  int vias = 20000;
  int rounds = 3;
};

Settings Parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--calls")) s.calls = value;
    if (!std::strcmp(argv[i], "--layers")) s.layers = value;
    if (!std::strcmp(argv[i], "--vias")) s.vias = value;
    if (!std::strcmp(argv[i], "--rounds")) s.rounds = value;
  }
  return s;
}

double Percentile(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[i];
}

void PrintSpread(const char* what, int calls, const std::vector<double>& us) {
  std::printf("%s, %d calls: median %.1f us, p10 %.1f us, p90 %.1f us, min %.1f us, max %.1f us\n",
              what, calls, Percentile(us, 0.5), Percentile(us, 0.1), Percentile(us, 0.9),
              Percentile(us, 0.0), Percentile(us, 1.0));
}

// A round trip to the bus daemon alone, which no editor takes part in: the
// floor under every editor call on this machine.
std::vector<double> DaemonRoundTrips(int calls) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
  std::vector<double> us;
  for (int i = 0; i < calls + 200; ++i) {
    const auto start = Clock::now();
    (void)bus.call(call, QDBus::Block, 30000);
    if (i >= 200) us.push_back(MsSince(start) * 1000.0);
  }
  return us;
}

// Every member of every via once, as the export's table building does; the
// sum keeps the reads from being optimised away.
double ReadAllVias(quorvane::host::Application& app) {
  double sum = 0;
  auto items = app.ActiveDocument()->Vias()->Items();
  for (auto& via : items) {
    sum += static_cast<double>(via->Name().size()) + via->StartLayer() + via->EndLayer() +
           via->DrillSize() + via->PositionX() + via->PositionY();
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  const Settings settings = Parse(argc, argv);
  quorvane::bench::UseLayoutSimBeside();
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
    return 1;
  }

  try {
    quorvane::testsupport::TempFolder folder;
    quorvane::sim::GeneratorOptions generate;
    generate.layers = settings.layers;
    generate.vias = settings.vias;
    generate.seed = 1;
    const std::string board = folder.File("bench.asc");
    quorvane::sim::WriteBoard(quorvane::sim::GenerateBoard(generate), board);

    quorvane::testsupport::SimProcess sim({.board = board});
    auto app = quorvane::platform::AttachDbusEditor(quorvane::host::CallTimeouts::Uniform(30000));

    for (int i = 0; i < 200; ++i) (void)app->Name();
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(settings.calls));
    for (int i = 0; i < settings.calls; ++i) {
      const auto start = Clock::now();
      (void)app->Name();
      us.push_back(MsSince(start) * 1000.0);
    }
    PrintSpread("bus daemon alone (GetId), for reference", settings.calls,
                DaemonRoundTrips(settings.calls));
    PrintSpread("one call (Application.Name)", settings.calls, us);

    quorvane::testsupport::ControlClient control(30000);
    const int count = app->ActiveDocument()->Vias()->Count();
    std::printf("board: %d layers, %d vias\n", settings.layers, count);
    double check = 0;
    for (int round = 1; round <= settings.rounds; ++round) {
      control.ResetCallCounts();
      const auto start = Clock::now();
      check += ReadAllVias(*app);
      const double ms = MsSince(start);
      std::int64_t calls = 0;
      for (const auto& [operation, n] : control.CallCounts()) calls += n;
      std::printf(
          "six members of every via over the bus, round %d: %.0f ms, %lld calls, "
          "%.1f us per via\n",
          round, ms, static_cast<long long>(calls), ms * 1000.0 / count);
    }

    quorvane::sim::SimApplication local;
    local.OpenBoard(board);
    const auto start = Clock::now();
    check += ReadAllVias(local);
    std::printf("the same in process, for comparison: %.1f ms\n", MsSince(start));
    std::printf("(checksum %.3f)\n", check);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_bus_calls: %s\n", e.what());
    return 1;
  }
  return 0;
}
