// The layer pair table read over the bus one call at a time against the same
// reading with calls in flight, interleaved round by round on one generated
// board against one layout-sim, so that the machine's load falls on all of
// them alike. Per window: the median wall time, the client's CPU time (both
// of its threads) per via read, and the stand-in's count of via reads per
// via. Prints figures; checks nothing.
//
//   dbus-run-session -- build/bin/bench_reads_in_flight_bus [--layers L]
//       [--vias V] [--rounds R] [--windows 1,8,32,...]

#include <sys/resource.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bus_bench_support.h"
#include "export/layer_pairs.h"
#include "host/automation.h"
#include "platform/dbus/editor.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;

std::vector<unsigned> Windows(int argc, char** argv) {
  std::string list = "1,4,8,16,32,64,128";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--windows")) list = argv[i + 1];
  }
  std::vector<unsigned> windows;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    if (const int w = std::atoi(item.c_str()); w > 0) windows.push_back(static_cast<unsigned>(w));
  }
  return windows;
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Series {
  unsigned window = 1;
  std::shared_ptr<quorvane::host::Application> editor;
  std::shared_ptr<quorvane::host::Design> design;
  std::vector<double> wallMs;
  std::vector<double> cpuMs;
  std::int64_t viaReads = 0;
  std::int64_t otherCalls = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  quorvane::sim::GeneratorOptions options;
  options.layers = 12;
  options.vias = 20000;
  options.seed = 1;
  int rounds = 3;
  quorvane::bench::ReadBoardArguments(argc, argv, options, rounds);
  const std::vector<unsigned> windows = Windows(argc, argv);
  quorvane::bench::UseLayoutSimBeside();
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
    return 1;
  }

  try {
    quorvane::testsupport::TempFolder folder;
    const std::string board = folder.File("generated.asc");
    quorvane::sim::WriteBoard(quorvane::sim::GenerateBoard(options), board);
    quorvane::testsupport::SimProcess sim({.board = board});
    quorvane::testsupport::ControlClient control(60000);

    std::vector<Series> series;
    for (unsigned w : windows) {
      Series s;
      s.window = w;
      s.editor =
          quorvane::platform::AttachDbusEditor(quorvane::host::CallTimeouts::Uniform(60000), w);
      s.design = s.editor->ActiveDocument();
      s.design->setUnit(quorvane::host::units::kMillimetres);
      series.push_back(std::move(s));
    }
    ex::ReadObserver observer;
    observer.caption = [](const std::string&) {};
    observer.progress = [](std::int32_t, std::int32_t) {};
    observer.stop = [] { return false; };

    std::size_t hits = 0;
    for (int r = 0; r < rounds; ++r) {
      // A different window goes first each round.
      for (std::size_t k = 0; k < series.size(); ++k) {
        Series& s = series[(k + static_cast<std::size_t>(r)) % series.size()];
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
      }
    }

    const double vias = options.vias;
    std::printf("board: %d layers, %d vias, %zu hits; %d rounds interleaved, medians\n",
                options.layers, options.vias, hits, rounds);
    const double oneByOne = quorvane::bench::Median(series.front().wallMs);
    for (const Series& s : series) {
      const double wall = quorvane::bench::Median(s.wallMs);
      const double cpu = quorvane::bench::Median(s.cpuMs);
      std::printf(
          "W=%-4u %9.1f ms  %6.2fx of W=%u  client CPU %7.1f ms (%.2f us per via read)  "
          "%.3f via reads per via, %lld other calls\n",
          s.window, wall, oneByOne / wall, series.front().window, cpu,
          cpu * 1000.0 / static_cast<double>(s.viaReads ? s.viaReads : 1),
          static_cast<double>(s.viaReads) / vias, static_cast<long long>(s.otherCalls));
    }
  } catch (const quorvane::Failure& f) {
    std::fprintf(stderr, "bench_reads_in_flight_bus: %s\n", quorvane::ErrorText(f).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_reads_in_flight_bus: %s\n", e.what());
    return 1;
  }
  return 0;
}
