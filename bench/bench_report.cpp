// The cost of the run's report: the whole export run (cmdRun) in process on
// a generated board, with and without keeping its record and building the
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

#include "bench/bench_support.h"
#include "export/report/drill_report.h"
#include "export/report/report_html.h"
#include "export/report/report_svg.h"
#include "export/report/report_text.h"
#include "export/run.h"
#include "sim/generator/board_generator.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::Median;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;

struct Bench {
  quorvane::host::HostState& host;
  quorvane::testsupport::FakeServices& fake;
  std::string folder;
  std::string scratch;
  std::vector<double> reportMs;  // building the report from each run's record

  // The whole run, cmdRun, with the editor in process, so that nothing but
  // the run's own work is timed. The record and the report built from it
  // are dropped inside the timing, as the run's table is without them.
  double Run(bool withReport, ex::RunRecord* keep = nullptr) {
    const auto start = Clock::now();
    {
      std::string exportFolder;
      std::int32_t viaCount = 0;
      ex::RunContext context{host, fake.services, scratch, exportFolder, viaCount};
      ex::RunRecord record;
      if (withReport) context.record = &record;
      ex::RunInputs inputs;
      inputs.exportFolder = folder;
      inputs.sizeLimit = "0";
      inputs.offsetX = "0.5";
      inputs.offsetY = "-0.5";
      inputs.prefix = "PVias";
      ex::NullRunView view;
      if (ex::cmdRun(context, inputs, view) != ex::RunOutcome::kCompleted) {
        std::printf("run did not complete: %s\n", fake.messages.shown.back().c_str());
      }
      if (withReport) {
        const auto t = Clock::now();
        const ex::DrillReport report = ex::BuildDrillReport(record);
        reportMs.push_back(MsSince(t));
        if (keep) *keep = std::move(record);
      }
    }
    return MsSince(start);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto [options, rounds] =
      quorvane::bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 20000}, 11});

  auto sim = std::make_shared<quorvane::sim::SimApplication>();
  sim->OpenBoard(quorvane::sim::GenerateBoard(options), "/bench/generated.pcb");
  quorvane::host::HostState host;
  host.attach = [sim] { return std::shared_ptr<quorvane::host::Application>(sim); };
  quorvane::testsupport::FakeServices fake;
  quorvane::testsupport::TempFolder out;
  quorvane::testsupport::TempFolder scratch;
  Bench bench{host, fake, out.FolderText(), scratch.FolderText(), {}};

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
  std::printf("BuildDrillReport  %9.2f ms   %.2f%% of the run without it\n", own, own / a * 100);

  ex::RunRecord record;
  bench.Run(true, &record);
  const ex::DrillReport report = ex::BuildDrillReport(record);
  auto t = Clock::now();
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
  t = Clock::now();
  const std::string html = ex::ReportHtml(report, record);
  const double htmlMs = MsSince(t);
  std::printf("spans: %zu\n", report.spans.size());
  std::printf("ReportText         %9.2f ms  (%zu bytes)\n", textMs, text.size());
  std::printf("ReportJson         %9.2f ms  (%zu bytes)\n", jsonMs, json.size());
  std::printf("StackupSvg         %9.2f ms  (%zu bytes)\n", stackMs, stackup.size());
  std::printf("DrillMapSvg, all   %9.2f ms  (%zu bytes in %zu maps)\n", mapsMs, mapBytes,
              report.pairs.size());
  std::printf("ReportHtml         %9.2f ms  (%zu bytes)\n", htmlMs, html.size());
  return 0;
}
