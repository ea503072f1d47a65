#pragma once
// What a busy period of the editor costs, on either transport: the time
// from the editor leaving its busy state to the program going on, and the
// calls it refused meanwhile. Once for a single call, once for the reading
// of the layer pairs with the editor busy from a via on, each busy time a
// few rounds, medians. Prints figures; checks nothing.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/bench_support.h"
#include "export/layer_pairs.h"
#include "host/automation.h"
#include "sim/model/control.h"

namespace quorvane::bench {

struct BusyRound {
  double resumeMs = 0;  // from the end of the busy time to the going on
  double refused = 0;   // calls the stand-in turned away
};

// One call made while the editor is busy for busyMs.
inline BusyRound BusyCall(host::Application& app, sim::Control& control, int busyMs,
                          const char* kind) {
  const std::int64_t before = control.RefusedCount();
  control.SetBusy(busyMs, kind);
  const auto end = Clock::now() + std::chrono::milliseconds(busyMs);
  (void)app.Name();
  return {std::chrono::duration<double, std::milli>(Clock::now() - end).count(),
          static_cast<double>(control.RefusedCount() - before)};
}

// The reading, the editor made busy for busyMs once afterVias vias are read;
// the going on is the next via read after the busy time.
inline BusyRound BusyReading(host::Design& design, sim::Control& control, int busyMs,
                             std::int32_t afterVias, const char* kind) {
  const std::int64_t before = control.RefusedCount();
  std::optional<Clock::time_point> end;
  std::optional<double> resumed;
  exporting::ReadObserver observer;
  observer.progress = [&](std::int32_t done, std::int32_t) {
    if (!end && done >= afterVias) {
      control.SetBusy(busyMs, kind);
      end = Clock::now() + std::chrono::milliseconds(busyMs);
    } else if (end && !resumed && Clock::now() >= *end) {
      resumed = std::chrono::duration<double, std::milli>(Clock::now() - *end).count();
    }
  };
  (void)exporting::BuildLayerPairs(design, 0, 0, observer);
  return {resumed.value_or(-1), static_cast<double>(control.RefusedCount() - before)};
}

// kind: how the stand-in refuses ("retrylater", "rejected").
inline void PrintBusyFigures(host::Application& app, sim::Control& control, std::int32_t vias,
                             int rounds, const char* kind) {
  const std::shared_ptr<host::Design> design = app.ActiveDocument();
  design->setUnit(host::units::kMillimetres);
  std::printf("refused as %s\n", kind);
  std::printf(
      "busy ms  | one call: resume ms, refused | reading (busy after %d of %d vias): "
      "resume ms, refused\n",
      vias / 4, vias);
  for (const int busyMs : {500, 1000, 2000, 5000}) {
    std::vector<double> callResume, callRefused, readResume, readRefused;
    for (int r = 0; r < rounds; ++r) {
      const BusyRound call = BusyCall(app, control, busyMs, kind);
      callResume.push_back(call.resumeMs);
      callRefused.push_back(call.refused);
      const BusyRound reading = BusyReading(*design, control, busyMs, vias / 4, kind);
      readResume.push_back(reading.resumeMs);
      readRefused.push_back(reading.refused);
    }
    std::printf("%7d  | %8.1f %8.0f        | %8.1f %8.0f\n", busyMs, Median(callResume),
                Median(callRefused), Median(readResume), Median(readRefused));
  }
}

}  // namespace quorvane::bench
