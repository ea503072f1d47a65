#pragma once
// What the benchmarks over the session bus share beside bench_support.h:
// finding the stand-in editor built next to them, and that stand-in serving
// a generated board.

#include <QCoreApplication>
#include <cstdlib>
#include <string>

#include "bench/bench_failures.h"
#include "bench/served_board.h"
#include "tests/support/sim_process.h"

namespace quorvane::bench {

using BusServedBoard = ServedBoard<testsupport::SimProcess>;

// The test support starts $QUORVANE_LAYOUT_SIM; unless the caller chose one,
// that is the layout-sim of the same build. Needs the QCoreApplication.
inline void UseLayoutSimBeside() {
  if (std::getenv("QUORVANE_LAYOUT_SIM")) return;
  const std::string beside = QCoreApplication::applicationDirPath().toStdString() + "/layout-sim";
  ::setenv("QUORVANE_LAYOUT_SIM", beside.c_str(), 1);
}

}  // namespace quorvane::bench
