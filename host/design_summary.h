#pragma once
// The design summary in the main window's status label, and the Run button's
// state that goes with it. Plain C++ against a two-member view, so that the
// window, the export run and the command line share one implementation.

#include <cstdint>
#include <string>

#include "host/session.h"

namespace quorvane::host {

// Where the summary goes: the status caption (Label1) and the Run button.
class SummaryView {
 public:
  virtual ~SummaryView() = default;
  virtual void SetRunEnabled(bool enabled) = 0;
  // The whole caption; lines are separated by CR LF.
  virtual void SetStatusCaption(const std::string& caption) = 0;
};

// Reads the open design of host.LayoutSession (already connected), sets
// host.CurrentLayerCount and viaCount, then the Run button and the caption,
// in that order. Catches nothing: a failing editor call ends it where it is,
// with the state set so far left as it is, and reaches the caller.
void ShowDesignSummary(HostState& host, std::int32_t& viaCount, SummaryView& view);

}  // namespace quorvane::host
