#pragma once
// What the benchmarks of the reading with calls in flight stand on, on
// either transport: one attached editor per number of calls in flight (its
// design already in millimetres, so that no round pays for the switch), the
// rounds interleaved across them on one stand-in, and an observer that
// reports nowhere and never stops.

#include <cstddef>
#include <memory>
#include <vector>

#include "export/layer_pairs.h"
#include "host/automation.h"

namespace quorvane::bench {

struct WindowedEditor {
  unsigned window = 1;  // calls in flight
  std::shared_ptr<host::Application> editor;
  std::shared_ptr<host::Design> design;
};

// Series is a WindowedEditor with the caller's figures beside it;
// attach(window) gives the editor for one number of calls in flight.
template <class Series, class Attach>
std::vector<Series> AttachPerWindow(const std::vector<unsigned>& windows, Attach&& attach) {
  std::vector<Series> series;
  for (const unsigned w : windows) {
    Series s;
    s.window = w;
    s.editor = attach(w);
    s.design = s.editor->ActiveDocument();
    s.design->setUnit(host::units::kMillimetres);
    series.push_back(std::move(s));
  }
  return series;
}

// Round number round over every series, a different one first each round,
// so that the machine's load falls on all of them alike.
template <class Series, class Read>
void InterleavedRound(std::vector<Series>& series, int round, Read&& read) {
  for (std::size_t k = 0; k < series.size(); ++k) {
    read(series[(k + static_cast<std::size_t>(round)) % series.size()]);
  }
}

inline exporting::ReadObserver SilentObserver() {
  exporting::ReadObserver observer;
  observer.progress = [](std::int32_t, std::int32_t) {};
  observer.stop = [] { return false; };
  return observer;
}

}  // namespace quorvane::bench
