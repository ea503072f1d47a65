// Time and peak memory of the whole drill export chain in process: the layer
// pair table, the tool tables, the file names and the drill files of a
// generated board (32 layers, 100,000 vias unless told otherwise), against
// the stand-in's design model. Prints figures; checks nothing.
//
//   build/bin/bench_export_chain [--layers L] [--vias V] [--seed S]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/layer_pairs.h"
#include "settings/keys.h"
#include "sim/generator/board_generator.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  quorvane::sim::GeneratorOptions options;
  options.layers = 32;
  options.vias = 100000;
  options.seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--layers")) options.layers = value;
    if (!std::strcmp(argv[i], "--vias")) options.vias = value;
    if (!std::strcmp(argv[i], "--seed")) options.seed = static_cast<std::uint64_t>(value);
  }

  try {
    quorvane::sim::SimApplication sim;
    sim.OpenBoard(quorvane::sim::GenerateBoard(options), "/bench/generated.pcb");
    const std::shared_ptr<quorvane::host::Design> design = sim.ActiveDocument();
    design->setUnit(quorvane::host::units::kMillimetres);
    const long baseKiB = PeakKiB();

    quorvane::testsupport::FakeServices fake;
    fake.store.values[quorvane::settings::keys::kFNprefix] = "PVias";
    quorvane::testsupport::TempFolder out;
    long captions = 0;

    const auto start = Clock::now();
    std::vector<ex::LayerPair> pairs =
        ex::BuildLayerPairs(*design, 0.5, -0.5, {[&](const std::string&) { ++captions; }});
    const double buildMs = MsSince(start);
    std::vector<std::string> names;
    auto t = Clock::now();
    ex::GenerateFilenames(pairs, out.FolderText(), "PVias", fake.services, names);
    const double namesMs = MsSince(t);
    t = Clock::now();
    ex::CollectDrillSizes(pairs, 0, 0, fake.services);
    const double toolsMs = MsSince(t);
    t = Clock::now();
    ex::WriteFiles({pairs, names}, fake.services);
    const double writeMs = MsSince(t);
    const double totalMs = MsSince(start);
    const long peakKiB = PeakKiB();

    std::size_t hits = 0;
    std::size_t tools = 0;
    for (const ex::LayerPair& p : pairs) {
      hits += p.Hits.size();
      tools += p.Tools.size();
    }
    std::uintmax_t bytes = 0;
    for (const std::string& name : names) bytes += std::filesystem::file_size(name);

    std::printf("board: %d layers, %d vias; %zu pairs, %zu hits, %zu tools, %ld captions\n",
                options.layers, options.vias, pairs.size(), hits, tools, captions);
    std::printf("messages shown: %zu\n", fake.messages.shown.size());
    std::printf("BuildLayerPairs   %9.1f ms\n", buildMs);
    std::printf("GenerateFilenames %9.1f ms\n", namesMs);
    std::printf("CollectDrillSizes %9.1f ms\n", toolsMs);
    std::printf("WriteFiles        %9.1f ms  (%ju bytes in %zu files)\n", writeMs, bytes,
                names.size());
    std::printf("whole chain       %9.1f ms\n", totalMs);
    std::printf("peak RSS: %.1f MiB with the board open, %.1f MiB after the chain\n",
                baseKiB / 1024.0, peakKiB / 1024.0);
  } catch (const quorvane::Failure& f) {
    std::fprintf(stderr, "bench_export_chain: %s\n", quorvane::ErrorText(f).c_str());
    return 1;
  }
  return 0;
}
