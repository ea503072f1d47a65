// The cost of the report on the run as a user has it: the whole export run
// (cmdRun) against layout-sim over the bus on a generated board, with and
// without a record for the report (and the report built from it), rounds
// alternating. Prints figures; checks nothing.
//
//   dbus-run-session -- build/bin/bench_report_bus [--layers L] [--vias V] [--rounds R]

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bus_bench_support.h"
#include "bench/bus_run_bench.h"
#include "export/report/drill_report.h"
#include "export/run.h"
#include "tests/support/control_client.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::Median;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto [options, rounds] =
      quorvane::bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 5000}, 5});
  quorvane::bench::UseLayoutSimBeside();

  return quorvane::bench::RunReportingFailures("bench_report_bus: ", [&] {
    quorvane::bench::BusRunBench bench(options);
    std::size_t spans = 0;
    quorvane::testsupport::ControlClient control;
    // Editor calls of the last run of each kind: the report's only cost on
    // the bus is the calls it adds.
    std::int64_t callsWith = 0;
    std::int64_t callsWithout = 0;
    auto allCalls = [&control] {
      std::int64_t n = 0;
      for (const auto& entry : control.CallCounts()) n += entry.second;
      return n;
    };

    auto run = [&](bool withReport) {
      ex::RunContext context = bench.Context();
      control.ResetCallCounts();
      const auto start = Clock::now();
      {
        ex::RunRecord record;
        if (withReport) context.record = &record;
        const ex::RunOutcome outcome = ex::cmdRun(context, bench.inputs, bench.view);
        if (outcome != ex::RunOutcome::kCompleted) std::printf("run did not complete\n");
        if (withReport) spans = ex::BuildDrillReport(record).spans.size();
      }
      const double ms = MsSince(start);
      (withReport ? callsWith : callsWithout) = allCalls();
      return ms;
    };

    run(true);  // attach, and warm the stand-in and the files once
    // A second series without the report shows what two identical series
    // differ by on this machine: the bus and the stand-in share it.
    std::vector<double> without;
    std::vector<double> with;
    std::vector<double> control2;
    for (int r = 0; r < rounds; ++r) {
      for (int k = 0; k < 3; ++k) {
        switch ((r + k) % 3) {
          case 0:
            with.push_back(run(true));
            break;
          case 1:
            without.push_back(run(false));
            break;
          default:
            control2.push_back(run(false));
        }
      }
    }
    const double a = Median(without);
    const double b = Median(with);
    std::printf("board: %d layers, %d vias, %zu spans; %d rounds over the bus (median)\n",
                options.layers, options.vias, spans, rounds);
    std::printf("run without report %10.1f ms\n", a);
    std::printf("run with report    %10.1f ms   ratio %.4f (%+.2f%%)\n", b, b / a,
                (b / a - 1) * 100);
    const double amin = *std::min_element(without.begin(), without.end());
    const double bmin = *std::min_element(with.begin(), with.end());
    std::printf("best of each: without %.1f ms, with %.1f ms, ratio %.4f (%+.2f%%)\n", amin, bmin,
                bmin / amin, (bmin / amin - 1) * 100);
    const double c = Median(control2);
    std::printf("second series without, the noise: %.1f ms, ratio %.4f (%+.2f%%)\n", c, c / a,
                (c / a - 1) * 100);
    std::printf("editor calls per run: %lld without the report, %lld with it\n",
                static_cast<long long>(callsWithout), static_cast<long long>(callsWith));
    std::printf("messages shown: %zu (one closing message per run)\n",
                bench.fake.messages.shown.size());
  });
}
