#pragma once
// What the benchmarks against layout-sim.exe share beside bench_support.h:
// the multithreaded apartment they measure in, the stand-in serving a
// generated board, and its application object reached straight through
// COM, past the adapter.

#include <objbase.h>
#include <oleauto.h>

#include <cstdlib>

#include "bench/bench_failures.h"
#include "bench/served_board.h"
#include "platform/com/dispatch.h"
#include "tests/support/com/com_sim.h"

namespace quorvane::bench {

using ComServedBoard = ServedBoard<testsupport::ComSimProcess>;

// The benchmark's main inside the apartment: 2 when COM cannot start, 1
// when body throws (printed), else 0.
template <class Body>
int RunInComApartment(Body&& body) {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 2;
  if (const int code = RunReportingFailures("", body)) return code;
  ::CoUninitialize();
  return 0;
}

// The running stand-in's application as a bare IDispatch; ends the program
// when no stand-in is running.
inline platform::com::ComPtr<IDispatch> RunningApplication() {
  CLSID clsid{};
  ::CLSIDFromProgID(L"PowerPCB.application", &clsid);
  platform::com::ComPtr<IUnknown> running;
  if (FAILED(::GetActiveObject(clsid, nullptr, running.out()))) std::exit(1);
  platform::com::ComPtr<IDispatch> app;
  running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(app.out()));
  return app;
}

}  // namespace quorvane::bench
