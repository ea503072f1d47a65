// The COM client against layout-sim.exe, under Wine. Prints, for boards of
// 200, 500 and 2,000 vias (or those given):
//  - the stand-in's own count of the run's calls: Invokes per via, and the
//    IEnumVARIANT::Next batches beside them;
//  - one Invoke's round trip, straight through IDispatch on this thread and
//    through the adapter's editor thread (median and the 10th to 90th
//    percentile), and what releasing one via proxy costs;
//  - the whole drill run against a bare loop reading the same six members of
//    every via through the adapter, and their ratio;
//  - the cost per Invoke on each board against the smallest, of the run and
//    of the bare loop (which has no fixed file work to spread).
//
//   wine bench_com_calls.exe [VIAS...]      ($QUORVANE_LAYOUT_SIM names layout-sim.exe)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/com_bench.h"
#include "export/run.h"
#include "platform/com/dispatch.h"
#include "platform/com/editor.h"
#include "settings/keys.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
using namespace quorvane;
namespace com = platform::com;

struct Spread {
  double median, p10, p90;
};

Spread SpreadOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
  return {at(0.5), at(0.1), at(0.9)};
}

// One whole drill run through the adapter; returns its milliseconds.
double TimeRun(const testsupport::TempFolder& out, const testsupport::TempFolder& scratch) {
  testsupport::FakeServices fakes;
  fakes.store.values[settings::keys::kFNprefix] = "PVias";
  host::HostState host;
  host.attach = [] { return platform::AttachComEditor(); };
  exporting::RunInputs inputs;
  inputs.prefix = "PVias";
  inputs.exportFolder = out.FolderText();
  inputs.sizeLimit = "0";
  inputs.offsetX = inputs.offsetY = "0";
  std::string exportFolder;
  std::int32_t viaCount = 0;
  exporting::NullRunView view;
  exporting::RunContext context{host, fakes.services, scratch.FolderText(), exportFolder, viaCount};
  const auto start = Clock::now();
  const exporting::RunOutcome outcome = exporting::cmdRun(context, inputs, view);
  const double ms = MsSince(start);
  if (outcome != exporting::RunOutcome::kCompleted) {
    std::fprintf(stderr, "the run did not complete: %s\n",
                 fakes.messages.shown.empty() ? "" : fakes.messages.shown.back().c_str());
    std::exit(1);
  }
  return ms;
}

// The six members the run reads of each via, nothing else, between the same
// unit switches as the run: the last switch waits behind the releases of the
// last batch, so every board pays for all of its releases. Returns ms.
double TimeBareLoop() {
  auto app = platform::AttachComEditor();
  const auto start = Clock::now();
  auto design = app->ActiveDocument();
  design->setUnit(host::units::kMillimetres);
  double sink = 0;
  for (const auto& via : design->Vias()->Items()) {
    sink += via->StartLayer() + via->EndLayer() + via->PositionX() + via->PositionY() +
            via->DrillSize() + static_cast<double>(via->Name().size());
  }
  design->setUnit(host::units::kMils);
  const double ms = MsSince(start);
  if (sink == 0.123) std::puts("");  // keeps the reads from being dropped
  return ms;
}

// One Invoke of the application's Name, made straight through IDispatch.
Spread RawInvoke(int calls) {
  const com::ComPtr<IDispatch> app = bench::RunningApplication();
  com::DispIdCache ids;
  const DISPID name = ids.Find(*app.get(), com::Kind::Application, "Name");
  std::vector<double> samples;
  for (int i = 0; i < calls; ++i) {
    com::Variant result;
    const auto start = Clock::now();
    com::Invoke(*app.get(), name, com::kGet, {}, result.get());
    samples.push_back(MsSince(start));
  }
  return SpreadOf(samples);
}

// Releasing via proxies straight through COM: each release of a proxy's last
// reference is a call to the editor of its own. Returns ms per proxy.
double ReleaseCost(int rounds) {
  const com::ComPtr<IDispatch> app = bench::RunningApplication();
  com::DispIdCache ids;
  auto object = [&](IDispatch& from, com::Kind kind, const char* name) {
    com::Variant result;
    com::Invoke(from, ids.Find(from, kind, name), com::kGet, {}, result.get());
    return com::ToDispatch(*result);
  };
  const com::ComPtr<IDispatch> design =
      object(*app.get(), com::Kind::Application, "ActiveDocument");
  const com::ComPtr<IDispatch> vias = object(*design.get(), com::Kind::Design, "Vias");
  double ms = 0;
  int released = 0;
  for (int round = 0; round < rounds; ++round) {
    com::Variant result;
    com::Invoke(*vias.get(), DISPID_NEWENUM, com::kGet, {}, result.get());
    com::ComPtr<IEnumVARIANT> e;
    (*result).punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(e.out()));
    VARIANT batch[256];
    ULONG got = 0;
    e->Next(256, batch, &got);
    const auto start = Clock::now();
    for (ULONG i = 0; i < got; ++i) ::VariantClear(&batch[i]);
    ms += MsSince(start);
    released += static_cast<int>(got);
  }
  return released ? ms / released : 0;
}

Spread AdapterCall(int calls) {
  auto app = platform::AttachComEditor();
  std::vector<double> samples;
  for (int i = 0; i < calls; ++i) {
    const auto start = Clock::now();
    (void)app->Name();
    samples.push_back(MsSince(start));
  }
  return SpreadOf(samples);
}

struct BoardFigures {
  int vias;
  double runMs;
  double bareMs;
  std::int64_t invokes;
  std::int64_t nexts;
  std::int64_t lookups;
};

BoardFigures Measure(int vias) {
  testsupport::TempFolder out, scratch;
  sim::GeneratorOptions options;
  options.layers = 8;
  options.vias = vias;
  options.seed = 11;
  bench::ComServedBoard board(options);
  testsupport::ComControl& control = board.process().control();

  BoardFigures f{vias, 0, 0, 0, 0, 0};
  (void)TimeRun(out, scratch);  // warm: the first run pays the prefix's start-up
  // Runs and bare loops alternate, so that a busy moment of the machine
  // falls on both alike; the best of three of each is kept.
  f.runMs = f.bareMs = 1e300;
  for (int round = 0; round < 3; ++round) {
    control.ResetCallCounts();
    f.runMs = std::min(f.runMs, TimeRun(out, scratch));
    f.invokes = control.CallCount("COM.Invoke");
    f.nexts = control.CallCount("COM.Next");
    f.lookups = control.CallCount("COM.GetIDsOfNames");
    f.bareMs = std::min(f.bareMs, TimeBareLoop());
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {200, 500, 2000};
  return bench::RunInComApartment([&] {
    {
      sim::GeneratorOptions options;
      options.vias = 300;
      const bench::ComServedBoard board(options, "small.asc");
      const Spread raw = RawInvoke(2000);
      const Spread adapter = AdapterCall(2000);
      std::printf("one Invoke, straight:      median %.3f ms  (p10 %.3f, p90 %.3f)\n", raw.median,
                  raw.p10, raw.p90);
      std::printf("one call, through adapter: median %.3f ms  (p10 %.3f, p90 %.3f)\n",
                  adapter.median, adapter.p10, adapter.p90);
      std::printf("releasing one via proxy:   %.3f ms\n", ReleaseCost(4));
    }
    std::vector<BoardFigures> all;
    for (int vias : sizes) all.push_back(Measure(vias));
    // The bare loop makes six reads a via and six calls besides: the design,
    // the unit twice, the collection, its Count and _NewEnum.
    auto bareCalls = [](const BoardFigures& f) { return 6.0 * f.vias + 6.0; };
    std::printf("\n%6s %9s %9s %6s %11s %6s %8s %10s %11s %11s\n", "vias", "run ms", "bare ms",
                "ratio", "Invokes/via", "Nexts", "lookups", "ms/Invoke", "run rel.", "bare rel.");
    const BoardFigures& first = all.front();
    const double runBase = first.runMs / static_cast<double>(first.invokes);
    const double bareBase = first.bareMs / bareCalls(first);
    for (const BoardFigures& f : all) {
      const double perCall = f.runMs / static_cast<double>(f.invokes);
      std::printf("%6d %9.1f %9.1f %6.3f %11.3f %6lld %8lld %10.3f %11.3f %11.3f\n", f.vias,
                  f.runMs, f.bareMs, f.runMs / f.bareMs, static_cast<double>(f.invokes) / f.vias,
                  static_cast<long long>(f.nexts), static_cast<long long>(f.lookups), perCall,
                  perCall / runBase, f.bareMs / bareCalls(f) / bareBase);
    }
  });
}
