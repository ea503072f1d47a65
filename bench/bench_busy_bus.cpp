// What a busy period of layout-sim costs the bus client: see bench_busy.h.
//
//   dbus-run-session -- build/bin/bench_busy_bus [--layers L] [--vias V] [--rounds R]

#include <QCoreApplication>
#include <cstdio>

#include "bench/bench_busy.h"
#include "bench/bus_bench_support.h"
#include "platform/dbus/editor.h"
#include "tests/support/control_client.h"

int main(int argc, char** argv) {
  using namespace quorvane;
  QCoreApplication application(argc, argv);
  bench::UseLayoutSimBeside();
  const auto [options, rounds] =
      bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 2000}, 3});
  return bench::RunReportingFailures("", [&] {
    const bench::BusServedBoard board(options);
    testsupport::ControlClient control;
    const auto app = platform::AttachDbusEditor();
    std::printf("bus, %u reads in flight\n", host::ReadsInFlightFromEnvironment());
    bench::PrintBusyFigures(*app, control, options.vias, rounds, "retrylater");
  });
}
