// What a busy period of layout-sim costs the bus client: see bench_busy.h.
//
//   dbus-run-session -- build/bin/bench_busy_bus [--layers L] [--vias V] [--rounds R]

#include <QCoreApplication>
#include <cstdio>

#include "bench/bench_busy.h"
#include "bench/bus_bench_support.h"
#include "host/failure.h"
#include "platform/dbus/editor.h"
#include "sim/model/board_writer.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

int main(int argc, char** argv) {
  using namespace quorvane;
  QCoreApplication application(argc, argv);
  bench::UseLayoutSimBeside();
  sim::GeneratorOptions options;
  options.layers = 12;
  options.vias = 2000;
  int rounds = 3;
  bench::ReadBoardArguments(argc, argv, options, rounds);
  try {
    testsupport::TempFolder folder;
    const std::string board = folder.File("bench.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    testsupport::SimProcess sim({.board = board});
    testsupport::ControlClient control;
    const auto app = platform::AttachDbusEditor();
    std::printf("bus, %u reads in flight\n", host::ReadsInFlightFromEnvironment());
    bench::PrintBusyFigures(*app, control, options.vias, rounds, "retrylater");
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s\n", ErrorText(f).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
