// What a busy period of layout-sim.exe costs the COM client: see
// bench_busy.h. Under Wine:
//
//   wine bench_busy_com.exe [--layers L] [--vias V] [--rounds R]
//       ($QUORVANE_LAYOUT_SIM names layout-sim.exe)

#include <cstdio>

#include "bench/bench_busy.h"
#include "bench/com_bench.h"
#include "platform/com/editor.h"

int main(int argc, char** argv) {
  using namespace quorvane;
  const auto [options, rounds] =
      bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 2000}, 3});
  return bench::RunInComApartment([&] {
    bench::ComServedBoard board(options);
    const auto app = platform::AttachComEditor();
    std::printf("COM, %u threads reading\n",
                host::ReadsInFlightFromEnvironment(host::kDefaultComReadsInFlight));
    // The refusal Wine carries to the caller: a call the filter answers
    // "retry later" is run all the same, and refused again by Invoke, so
    // the stand-in counts it twice.
    bench::PrintBusyFigures(*app, board.process().control(), options.vias, rounds, "rejected");
  });
}
