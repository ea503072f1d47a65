#pragma once
// A run's view for the tests of a busy editor: it makes the stand-in busy
// once the reading has read a number of vias, stops the run on request
// from a given moment on, and picks the busy notices out of the captions.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/busy_wait.h"
#include "sim/model/control.h"
#include "tests/export/run_test_support.h"

namespace quorvane::testsupport {

class BusyView : public RecordingView {
 public:
  using Clock = std::chrono::steady_clock;

  void SetProgress(std::int32_t done, std::int32_t) override {
    if (busyAfterVias > 0 && done == busyAfterVias && control) {
      busyUntil = Clock::now() + std::chrono::milliseconds(busyMs);
      control->SetBusy(busyMs, kind);
      busyAfterVias = 0;
    }
  }
  bool StopRequested() override { return stopAt && Clock::now() >= *stopAt; }

  std::vector<std::string> Notices() const {
    std::vector<std::string> notices;
    for (const std::string& caption : Captions()) {
      if (caption == host::kBusyNoticeText) notices.push_back(caption);
    }
    return notices;
  }

  sim::Control* control = nullptr;
  std::int32_t busyAfterVias = 0;
  std::int32_t busyMs = 0;
  std::string kind = "retrylater";
  std::optional<Clock::time_point> stopAt;
  // No later than the busy time ends: a run over before it did not wait it out.
  std::optional<Clock::time_point> busyUntil;
};

// The six reads of a via, as the stand-ins count them.
inline constexpr const char* kViaReads[] = {"Via.Name",      "Via.StartLayer", "Via.EndLayer",
                                            "Via.DrillSize", "Via.PositionX",  "Via.PositionY"};

}  // namespace quorvane::testsupport
