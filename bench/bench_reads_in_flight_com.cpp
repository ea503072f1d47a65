// The layer pair table read through COM one call at a time against the same
// reading with calls in flight from a few threads, interleaved round by
// round on one generated board against one layout-sim.exe, under Wine. Per
// window: the median wall time of the reading and of the unit read that
// waits behind its releases, and the stand-in's count of Invokes per via.
// Prints figures; checks nothing.
//
//   wine bench_reads_in_flight_com.exe [--layers L] [--vias V] [--rounds R]
//       [--windows 1,2,4,...]     ($QUORVANE_LAYOUT_SIM names layout-sim.exe)

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/com_bench.h"
#include "bench/windowed_editors.h"
#include "platform/com/editor.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
using namespace quorvane;

struct Series : bench::WindowedEditor {
  std::vector<double> ms;
  std::int64_t invokes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const auto [options, rounds] =
      bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 2000, .seed = 1}, 3});
  const std::vector<unsigned> windows = quorvane::bench::ReadWindows(argc, argv, "1,2,4,8");
  return bench::RunInComApartment([&] {
    bench::ComServedBoard board(options);
    testsupport::ComControl& control = board.process().control();

    std::vector<Series> series = bench::AttachPerWindow<Series>(windows, [](unsigned w) {
      return platform::AttachComEditor(host::CallTimeouts::Uniform(60000), w);
    });
    const exporting::ReadObserver observer = bench::SilentObserver();
    std::size_t hits = 0;
    for (int r = 0; r < rounds; ++r) {
      bench::InterleavedRound(series, r, [&](Series& s) {
        control.ResetCallCounts();
        const auto t = Clock::now();
        const auto pairs = exporting::BuildLayerPairs(*s.design, 0, 0, observer);
        // Waits behind the releases the editor thread may still be making.
        (void)s.design->unit();
        s.ms.push_back(MsSince(t));
        s.invokes = control.CallCount("COM.Invoke");
        hits = 0;
        for (const auto& p : pairs) hits += p.Hits.size();
      });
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
  });
}
