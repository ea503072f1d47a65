// The layer pair table read over the bus one call at a time against the same
// reading with calls in flight, interleaved round by round on one generated
// board against one layout-sim, so that the machine's load falls on all of
// them alike. Per window: the median wall time, the client's CPU time (both
// of its threads) per via read, and the stand-in's count of via reads per
// via. Prints figures; checks nothing.
//
//   dbus-run-session -- build/bin/bench_reads_in_flight_bus [--layers L]
//       [--vias V] [--rounds R] [--windows 1,8,32,...]

#include <dbus/dbus.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bus_bench_support.h"
#include "bench/windowed_editors.h"
#include "export/layer_pairs.h"
#include "host/automation.h"
#include "host/failure.h"
#include "platform/dbus/editor.h"
#include "platform/dbus/protocol.h"
#include "tests/support/control_client.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A plain blocking libdbus client on a connection of its own asking the
// same six reads of every via, one by one: the floor the client's CPU per
// call is measured against. Returns the CPU milliseconds and the reads.
struct Plain {
  double cpuMs = 0;
  double wallMs = 0;
  std::int64_t reads = 0;
};

DBusMessage* Ask(DBusConnection* c, const char* owner, const char* member, int argType,
                 const void* arg) {
  DBusMessage* call = dbus_message_new_method_call(owner, quorvane::dbus::kAutomationPath,
                                                   quorvane::dbus::kAutomationInterface, member);
  dbus_message_set_auto_start(call, FALSE);
  if (argType != DBUS_TYPE_INVALID) dbus_message_append_args(call, argType, arg, DBUS_TYPE_INVALID);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call, 60000, nullptr);
  dbus_message_unref(call);
  if (!reply) throw std::runtime_error(std::string("no answer to ") + member);
  return reply;
}

dbus_uint64_t HandleOf(DBusMessage* reply) {
  dbus_uint64_t h = 0;
  dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT64, &h, DBUS_TYPE_INVALID);
  dbus_message_unref(reply);
  return h;
}

Plain PlainLibdbusLoop(const std::string& owner) {
  DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SESSION, nullptr);
  if (!c) throw std::runtime_error("no session bus");
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  const char* o = owner.c_str();
  const dbus_uint64_t design =
      HandleOf(Ask(c, o, "ApplicationActiveDocument", DBUS_TYPE_INVALID, nullptr));
  const dbus_uint64_t vias = HandleOf(Ask(c, o, "DocumentVias", DBUS_TYPE_UINT64, &design));
  DBusMessage* items = Ask(c, o, "ViasItems", DBUS_TYPE_UINT64, &vias);
  dbus_uint64_t* handles = nullptr;
  int count = 0;
  dbus_message_get_args(items, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_UINT64, &handles, &count,
                        DBUS_TYPE_INVALID);
  const std::vector<dbus_uint64_t> all(handles, handles + count);
  dbus_message_unref(items);
  Plain p;
  const double cpu = CpuMs();
  const auto t = Clock::now();
  for (dbus_uint64_t h : all) {
    for (const char* member : {"ViaStartLayer", "ViaEndLayer", "ViaPositionX", "ViaPositionY",
                               "ViaDrillSize", "ViaName"}) {
      dbus_message_unref(Ask(c, o, member, DBUS_TYPE_UINT64, &h));
      ++p.reads;
    }
  }
  p.wallMs = MsSince(t);
  p.cpuMs = CpuMs() - cpu;
  dbus_connection_close(c);
  dbus_connection_unref(c);
  return p;
}

struct Series : quorvane::bench::WindowedEditor {
  std::vector<double> wallMs;
  std::vector<double> cpuMs;
  std::int64_t viaReads = 0;
  std::int64_t otherCalls = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto [options, rounds] = quorvane::bench::ReadBoardArguments(
      argc, argv, {{.layers = 12, .vias = 20000, .seed = 1}, 3});
  const std::vector<unsigned> windows =
      quorvane::bench::ReadWindows(argc, argv, "1,4,8,16,32,64,128");
  quorvane::bench::UseLayoutSimBeside();
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
    return 1;
  }

  return quorvane::bench::RunReportingFailures("bench_reads_in_flight_bus: ", [&] {
    const quorvane::bench::BusServedBoard board(options, "generated.asc");
    quorvane::testsupport::ControlClient control(60000);

    std::vector<Series> series = quorvane::bench::AttachPerWindow<Series>(windows, [](unsigned w) {
      return quorvane::platform::AttachDbusEditor(quorvane::host::CallTimeouts::Uniform(60000), w);
    });
    ex::ReadObserver observer = quorvane::bench::SilentObserver();
    observer.caption = [](const std::string&) {};

    const std::string owner = QDBusConnection::sessionBus()
                                  .interface()
                                  ->serviceOwner(QLatin1String(quorvane::dbus::kService))
                                  .value()
                                  .toStdString();
    std::vector<Plain> plain;
    std::size_t hits = 0;
    for (int r = 0; r < rounds; ++r) {
      quorvane::bench::InterleavedRound(series, r, [&](Series& s) {
        control.ResetCallCounts();
        const double cpu = CpuMs();
        const auto t = Clock::now();
        const std::vector<ex::LayerPair> pairs = ex::BuildLayerPairs(*s.design, 0, 0, observer);
        s.wallMs.push_back(MsSince(t));
        s.cpuMs.push_back(CpuMs() - cpu);
        s.viaReads = 0;
        s.otherCalls = 0;
        for (const auto& [op, n] : control.CallCounts()) {
          (op.rfind("Via.", 0) == 0 ? s.viaReads : s.otherCalls) += n;
        }
        hits = 0;
        for (const ex::LayerPair& p : pairs) hits += p.Hits.size();
      });
      plain.push_back(PlainLibdbusLoop(owner));
    }

    const double vias = options.vias;
    std::printf("board: %d layers, %d vias, %zu hits; %d rounds interleaved, medians\n",
                options.layers, options.vias, hits, rounds);
    std::vector<double> plainCpu, plainWall;
    for (const Plain& p : plain) {
      plainCpu.push_back(p.cpuMs * 1000.0 / static_cast<double>(p.reads));
      plainWall.push_back(p.wallMs);
    }
    const double floorUs = quorvane::bench::Median(plainCpu);
    std::printf("plain blocking libdbus loop: %9.1f ms, CPU %.2f us per via read\n",
                quorvane::bench::Median(plainWall), floorUs);
    const double oneByOne = quorvane::bench::Median(series.front().wallMs);
    for (const Series& s : series) {
      const double wall = quorvane::bench::Median(s.wallMs);
      const double cpu = quorvane::bench::Median(s.cpuMs);
      std::printf(
          "W=%-4u %9.1f ms  %6.2fx of W=%u  client CPU %7.1f ms (%.2f us per via read, "
          "%.2fx the plain loop's)  %.3f via reads per via, %lld other calls\n",
          s.window, wall, oneByOne / wall, series.front().window, cpu,
          cpu * 1000.0 / static_cast<double>(s.viaReads ? s.viaReads : 1),
          cpu * 1000.0 / static_cast<double>(s.viaReads ? s.viaReads : 1) / floorUs,
          static_cast<double>(s.viaReads) / vias, static_cast<long long>(s.otherCalls));
    }
  });
}
