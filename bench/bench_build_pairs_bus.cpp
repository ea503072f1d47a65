// The layer pair table read over the bus: host calls per via of
// BuildLayerPairs, and its wall time against a bare loop that reads the same
// six members of every via once, both against a layout-sim of its own on a
// generated 12-layer board of 20,000 vias. Prints figures; checks nothing.
//
//   dbus-run-session -- build/bin/bench_build_pairs_bus [--layers L] [--vias V] [--rounds R]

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
#include "export/layer_pairs.h"
#include "host/automation.h"
#include "platform/dbus/editor.h"
#include "tests/support/control_client.h"
#include "tests/support/fake_services.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;

// The six members of every via once; the sum keeps the reads in.
double BareLoop(quorvane::host::Design& design) {
  double sum = 0;
  for (const auto& via : design.Vias()->Items()) {
    sum += via->StartLayer();
    sum += via->EndLayer();
    sum += via->PositionX();
    sum += via->PositionY();
    sum += via->DrillSize();
    sum += static_cast<double>(via->Name().size());
  }
  return sum;
}

std::int64_t ViaReads(const std::map<std::string, std::int64_t>& counts) {
  std::int64_t n = 0;
  for (const auto& [op, calls] : counts) {
    if (op.rfind("Via.", 0) == 0) n += calls;
  }
  return n;
}

std::int64_t AllCalls(const std::map<std::string, std::int64_t>& counts) {
  std::int64_t n = 0;
  for (const auto& entry : counts) n += entry.second;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto [options, rounds] =
      quorvane::bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 20000}, 3});
  quorvane::bench::UseLayoutSimBeside();

  return quorvane::bench::RunReportingFailures("bench_build_pairs_bus: ", [&] {
    const quorvane::bench::BusServedBoard board(options, "generated.asc");
    const auto editor =
        quorvane::platform::AttachDbusEditor(quorvane::host::CallTimeouts::Uniform(60000));
    quorvane::testsupport::ControlClient control;
    const auto design = editor->ActiveDocument();
    design->setUnit(quorvane::host::units::kMillimetres);
    editor->lockserver();

    quorvane::testsupport::FakeServices fake;
    std::vector<double> bareMs;
    std::vector<double> buildMs;
    std::map<std::string, std::int64_t> counts;
    std::size_t hitVias = 0;
    // The order alternates between rounds: whichever walk comes second meets
    // the handles the first one gave back still in flight on the bus.
    auto bare = [&] {
      const auto t = Clock::now();
      const volatile double sink = BareLoop(*design);
      (void)sink;
      bareMs.push_back(MsSince(t));
    };
    // Progress and stop polling on, as the window's run has them: a view
    // that keeps the last figure and is never asked to stop.
    std::int32_t lastDone = 0;
    ex::ReadObserver observer;
    observer.caption = [](const std::string&) {};
    observer.progress = [&lastDone](std::int32_t done, std::int32_t) { lastDone = done; };
    observer.stop = [] { return false; };
    auto build = [&] {
      control.ResetCallCounts();
      const auto t = Clock::now();
      const std::vector<ex::LayerPair> pairs = ex::BuildLayerPairs(*design, 0, 0, observer);
      buildMs.push_back(MsSince(t));
      counts = control.CallCounts();
      hitVias = static_cast<std::size_t>(counts["Via.Name"]);
    };
    for (int r = 0; r < rounds; ++r) {
      if (r % 2 == 0) {
        bare();
        build();
      } else {
        build();
        bare();
      }
    }
    editor->unlockserver();

    const double vias = options.vias;
    const double bareBest = *std::min_element(bareMs.begin(), bareMs.end());
    const double buildBest = *std::min_element(buildMs.begin(), buildMs.end());
    std::printf("board: %d layers, %d vias (%zu in some pair), %d rounds, best of each\n",
                options.layers, options.vias, hitVias, rounds);
    std::printf(
        "BuildLayerPairs: %.3f via reads per via, %.3f per via in a pair, "
        "%.3f host calls per via in all\n",
        ViaReads(counts) / vias, hitVias ? ViaReads(counts) / double(hitVias) : 0.0,
        AllCalls(counts) / vias);
    for (const auto& [op, calls] : counts) {
      if (calls) std::printf("  %-30s %lld\n", op.c_str(), static_cast<long long>(calls));
    }
    std::printf("bare loop of six reads per via: %9.1f ms\n", bareBest);
    std::printf("BuildLayerPairs:                %9.1f ms\n", buildBest);
    std::printf("ratio BuildLayerPairs / bare loop: %.3f\n", buildBest / bareBest);
    std::printf("messages shown: %zu\n", fake.messages.shown.size());
    std::printf("progress reached: %d of %d vias\n", lastDone, options.vias);
  });
}
