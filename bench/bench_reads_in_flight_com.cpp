// The layer pair table read through COM one call at a time against the same
// reading with calls in flight from a few threads, interleaved round by
// round on one generated board against one layout-sim.exe, under Wine. Per
// window: the median wall time of the reading and of the unit read that
// waits behind its releases, and the stand-in's count of Invokes per via.
// Prints figures; checks nothing.
//
//   wine bench_reads_in_flight_com.exe [--layers L] [--vias V] [--rounds R]
//       [--windows 1,2,4,...]     ($QUORVANE_LAYOUT_SIM names layout-sim.exe)

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "export/layer_pairs.h"
#include "host/failure.h"
#include "platform/com/editor.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
using namespace quorvane;

struct Series {
  unsigned window = 1;
  std::shared_ptr<host::Application> editor;
  std::shared_ptr<host::Design> design;
  std::vector<double> ms;
  std::int64_t invokes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 2;
  sim::GeneratorOptions options;
  options.layers = 12;
  options.vias = 2000;
  options.seed = 1;
  int rounds = 3;
  bench::ReadBoardArguments(argc, argv, options, rounds);
  const std::vector<unsigned> windows = quorvane::bench::ReadWindows(argc, argv, "1,2,4,8");
  try {
    testsupport::TempFolder folder;
    const std::string board = folder.File("bench.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    testsupport::ComSimProcess sim({.board = board});
    testsupport::ComControl& control = sim.control();

    std::vector<Series> series;
    for (unsigned w : windows) {
      Series s;
      s.window = w;
      s.editor = platform::AttachComEditor(host::CallTimeouts::Uniform(60000), w);
      s.design = s.editor->ActiveDocument();
      s.design->setUnit(host::units::kMillimetres);
      series.push_back(std::move(s));
    }
    exporting::ReadObserver observer;
    observer.progress = [](std::int32_t, std::int32_t) {};
    observer.stop = [] { return false; };
    std::size_t hits = 0;
    for (int r = 0; r < rounds; ++r) {
      for (std::size_t k = 0; k < series.size(); ++k) {
        Series& s = series[(k + static_cast<std::size_t>(r)) % series.size()];
        control.ResetCallCounts();
        const auto t = Clock::now();
        const auto pairs = exporting::BuildLayerPairs(*s.design, 0, 0, observer);
        // Waits behind the releases the editor thread may still be making.
        (void)s.design->unit();
        s.ms.push_back(MsSince(t));
        s.invokes = control.CallCount("COM.Invoke");
        hits = 0;
        for (const auto& p : pairs) hits += p.Hits.size();
      }
    }
    std::printf("board: %d layers, %d vias, %zu hits; %d rounds interleaved, medians\n",
                options.layers, options.vias, hits, rounds);
    const double oneByOne = bench::Median(series.front().ms);
    for (const Series& s : series) {
      const double ms = bench::Median(s.ms);
      std::printf("W=%-3u %9.1f ms  %5.2fx of W=%u  %.3f Invokes per via (%.1f us each)\n",
                  s.window, ms, oneByOne / ms, series.front().window,
                  static_cast<double>(s.invokes) / options.vias,
                  ms * 1000.0 / static_cast<double>(s.invokes ? s.invokes : 1));
    }
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s\n", ErrorText(f).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  ::CoUninitialize();
  return 0;
}
