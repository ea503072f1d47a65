// What a busy period of layout-sim.exe costs the COM client: see
// bench_busy.h. Under Wine:
//
//   wine bench_busy_com.exe [--layers L] [--vias V] [--rounds R]
//       ($QUORVANE_LAYOUT_SIM names layout-sim.exe)

#include <objbase.h>

#include <cstdio>

#include "bench/bench_busy.h"
#include "host/failure.h"
#include "platform/com/editor.h"
#include "sim/model/board_writer.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"

int main(int argc, char** argv) {
  using namespace quorvane;
  if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 2;
  sim::GeneratorOptions options;
  options.layers = 12;
  options.vias = 2000;
  int rounds = 3;
  bench::ReadBoardArguments(argc, argv, options, rounds);
  try {
    testsupport::TempFolder folder;
    const std::string board = folder.File("bench.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    testsupport::ComSimProcess sim({.board = board});
    const auto app = platform::AttachComEditor();
    std::printf("COM, %u threads reading\n",
                host::ReadsInFlightFromEnvironment(host::kDefaultComReadsInFlight));
    // The refusal Wine carries to the caller: a call the filter answers
    // "retry later" is run all the same, and refused again by Invoke, so
    // the stand-in counts it twice.
    bench::PrintBusyFigures(*app, sim.control(), options.vias, rounds, "rejected");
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
