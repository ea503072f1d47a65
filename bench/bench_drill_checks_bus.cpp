// The drill checks' share of a run as a user has it: the whole export run
// (cmdRun) against layout-sim over the bus on a generated board, and the
// same checks and changes the run made, timed again on the run's own table
// against the set the run replaced. Prints figures; checks nothing.
//
//   dbus-run-session -- build/bin/bench_drill_checks_bus [--layers L] [--vias V] [--rounds R]

#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bus_bench_support.h"
#include "bench/bus_run_bench.h"
#include "export/run.h"
#include "export/run_checks.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::Median;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto [options, rounds] =
      quorvane::bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 20000}, 3});
  quorvane::bench::UseLayoutSimBeside();

  return quorvane::bench::RunReportingFailures("bench_drill_checks_bus: ", [&] {
    quorvane::bench::BusRunBench bench(options);

    std::vector<double> runs;
    std::vector<double> checks;
    std::size_t hits = 0;
    for (int r = 0; r <= rounds; ++r) {
      ex::RunContext context = bench.Context();
      ex::RunRecord record;
      context.record = &record;
      const auto start = Clock::now();
      if (ex::cmdRun(context, bench.inputs, bench.view) != ex::RunOutcome::kCompleted) {
        std::printf("run did not complete\n");
      }
      const double runMs = MsSince(start);
      // Against the set this run has just written, as the next run will be.
      ex::DrillChecks made;
      ex::SetChanges changes;
      const auto checkStart = Clock::now();
      ex::CheckSet(
          {record.pairs, record.fileNames, record.options.format, bench.exportFolder, "PVias"},
          record.checks.limits, bench.fake.services, made, changes);
      const double checkMs = MsSince(checkStart);
      hits = 0;
      for (const auto& p : record.pairs) hits += p.Hits.size();
      if (r == 0) continue;  // attach, and warm the stand-in and the files once
      runs.push_back(runMs);
      checks.push_back(checkMs);
    }
    const double run = Median(runs);
    const double check = Median(checks);
    std::printf("board: %d layers, %d vias, %zu hits; %d rounds over the bus (median)\n",
                options.layers, options.vias, hits, rounds);
    std::printf("whole run            %10.1f ms\n", run);
    std::printf("checks and changes   %10.1f ms   share of the run %.2f%%\n", check,
                check / run * 100);
  });
}
