// The cost of the run's report: the drill export chain in process on a
// generated board, with and without keeping its record and building the
// report from it, rounds alternating so that neither order is favoured; then
// the time of each of the report's outputs. Prints figures; checks nothing.
//
//   build/bin/bench_report [--layers L] [--vias V] [--rounds R]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/drill_report.h"
#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/layer_pairs.h"
#include "export/report_svg.h"
#include "export/report_text.h"
#include "sim/generator/board_generator.h"
#include "sim/sim_application.h"
#include "tests/export/temp_folder.h"
#include "tests/support/fake_services.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace ex = quorvane::exporting;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Bench {
  quorvane::host::Design& design;
  quorvane::testing::FakeServices& fake;
  std::string folder;
  std::vector<double> reportMs;  // the report's own part of each run with it

  // One run of the chain; with the report, its record is kept and the
  // report built, as the run does when asked for it.
  // The table is dropped inside the timing in both cases, as every run
  // drops it (without a report at its end, with one when the report goes).
  double Run(bool withReport, ex::RunRecord* keep = nullptr) {
    const auto start = Clock::now();
    RunBody(withReport, keep);
    return MsSince(start);
  }

  void RunBody(bool withReport, ex::RunRecord* keep) {
    std::vector<ex::LayerPair> pairs =
        ex::BuildLayerPairs(design, 0.5, -0.5, fake.services, [](const std::string&) {});
    std::vector<std::string> names;
    ex::GenerateFilenames(pairs, folder, fake.services, names);
    ex::CollectDrillSizes(pairs, 0, 0, fake.services);
    ex::WriteFiles(pairs, names, fake.services);
    if (withReport) {
      const auto reportStart = Clock::now();
      ex::RunRecord record;
      record.toolSizeTexts = ex::ToolSizeTexts(pairs, fake.services);
      record.pairs = std::move(pairs);
      record.fileNames = std::move(names);
      record.filesWritten = record.pairs.size();
      const ex::DrillReport report = ex::BuildDrillReport(record);
      if (report.pairs.empty()) std::printf("no pairs?\n");
      if (keep) *keep = std::move(record);
      reportMs.push_back(MsSince(reportStart));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  quorvane::sim::GeneratorOptions options;
  options.layers = 12;
  options.vias = 20000;
  int rounds = 11;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--layers")) options.layers = value;
    if (!std::strcmp(argv[i], "--vias")) options.vias = value;
    if (!std::strcmp(argv[i], "--rounds")) rounds = value;
  }

  quorvane::sim::SimApplication sim;
  sim.OpenBoard(quorvane::sim::GenerateBoard(options), "/bench/generated.pcb");
  const std::shared_ptr<quorvane::host::Design> design = sim.ActiveDocument();
  design->setUnit(quorvane::host::units::kMillimetres);
  quorvane::testing::FakeServices fake;
  fake.store.values["FNprefix"] = "PVias";
  quorvane::testing::TempFolder out;
  Bench bench{*design, fake, out.text(), {}};

  bench.Run(true);  // warm the caches and the files once
  std::vector<double> without;
  std::vector<double> with;
  for (int r = 0; r < rounds; ++r) {
    if (r % 2) {
      without.push_back(bench.Run(false));
      with.push_back(bench.Run(true));
    } else {
      with.push_back(bench.Run(true));
      without.push_back(bench.Run(false));
    }
  }
  const double a = Median(without);
  const double b = Median(with);
  std::printf("board: %d layers, %d vias, %d rounds (median)\n", options.layers, options.vias,
              rounds);
  std::printf("run without report %9.2f ms\n", a);
  std::printf("run with report    %9.2f ms   ratio %.4f (%+.2f%%)\n", b, b / a, (b / a - 1) * 100);
  const double own = Median(bench.reportMs);
  std::printf("report's own part %9.2f ms   %.2f%% of the run without it\n", own, own / a * 100);

  ex::RunRecord record;
  bench.Run(true, &record);
  auto t = Clock::now();
  const ex::DrillReport report = ex::BuildDrillReport(record);
  const double buildMs = MsSince(t);
  t = Clock::now();
  const std::string text = ex::ReportText(report);
  const double textMs = MsSince(t);
  t = Clock::now();
  const std::string json = ex::ReportJson(report);
  const double jsonMs = MsSince(t);
  t = Clock::now();
  const std::string stackup = ex::StackupSvg(report);
  const double stackMs = MsSince(t);
  t = Clock::now();
  std::size_t mapBytes = 0;
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    mapBytes += ex::DrillMapSvg(report, record, k).size();
  }
  const double mapsMs = MsSince(t);
  std::printf("BuildDrillReport   %9.2f ms  (%zu spans)\n", buildMs, report.spans.size());
  std::printf("ReportText         %9.2f ms  (%zu bytes)\n", textMs, text.size());
  std::printf("ReportJson         %9.2f ms  (%zu bytes)\n", jsonMs, json.size());
  std::printf("StackupSvg         %9.2f ms  (%zu bytes)\n", stackMs, stackup.size());
  std::printf("DrillMapSvg, all   %9.2f ms  (%zu bytes in %zu maps)\n", mapsMs, mapBytes,
              report.pairs.size());
  return 0;
}
