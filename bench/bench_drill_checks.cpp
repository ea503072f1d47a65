// The drill checks in process on a generated board: the hits as written,
// double hits, holes too close and stacks, then the comparison with an
// earlier set (the same board shifted by a micrometre in x, so that every
// hit is a change), and with that set written in inches, compared on the
// coarser inch grid. One thread. Prints figures; checks nothing.
//
//   build/bin/bench_drill_checks [--layers L] [--vias V] [--rounds R]
//
// The pair table is made here from the generated board as the reading
// makes it, with its tool tables grouped directly: a million vias give
// pairs past the 32767 hits that the run's tool tables hold.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "export/drill_checks.h"
#include "export/layer_pairs.h"
#include "export/run_record.h"
#include "export/set_changes.h"
#include "export/written_hits.h"
#include "sim/generator/board_generator.h"
#include "tests/support/fake_services.h"

namespace {

namespace ex = quorvane::exporting;
using quorvane::bench::Clock;
using quorvane::bench::Median;
using quorvane::bench::MsSince;

std::vector<ex::LayerPair> PairsOf(const quorvane::sim::Board& board, double shiftX) {
  const std::int32_t layers = board.maximumLayer;
  std::vector<ex::LayerPair> pairs(static_cast<std::size_t>(layers - 1));
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    pairs[k].Label = std::to_string(k + 1) + "-" + std::to_string(k + 2) + ":  (A --- B )";
  }
  for (const auto& via : board.vias) {
    const auto& def = board.viaDefinitions[via.definition];
    const bool through = def.startLayer == 0 && def.endLayer == 0;
    const auto start = static_cast<std::int16_t>(through ? 1 : def.startLayer);
    const auto end = static_cast<std::int16_t>(through ? layers : def.endLayer);
    for (std::int32_t k = start - 1; k <= end - 2; ++k) {
      pairs[static_cast<std::size_t>(k)].Hits.push_back(
          {def.name, start, end, via.x + shiftX, via.y, def.drill});
    }
  }
  for (ex::LayerPair& pair : pairs) {
    pair.HitCount = static_cast<std::int32_t>(pair.Hits.size());
    std::map<double, std::vector<std::uint32_t>> bySize;
    for (std::uint32_t i = 0; i < pair.Hits.size(); ++i)
      bySize[pair.Hits[i].DrillSize].push_back(i);
    for (auto& [size, hits] : bySize) {
      pair.Tools.push_back({size, static_cast<std::int32_t>(hits.size()), std::move(hits)});
    }
  }
  return pairs;
}

std::vector<ex::WrittenFile> Files(const std::vector<ex::LayerPair>& pairs,
                                   const std::vector<std::vector<std::string>>& texts,
                                   const ex::DrillFormat& format = {}) {
  std::vector<ex::WrittenFile> files;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    files.push_back(ex::WrittenHitsOf(
        pairs[k], texts[k], "PVias" + std::to_string(k + 1) + "-" + std::to_string(k + 2) + ".drl",
        format));
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const auto [options, rounds] = quorvane::bench::ReadBoardArguments(
      argc, argv, {{.layers = 32, .vias = 1000000, .units = quorvane::sim::FileUnits::Metric}, 3});

  const quorvane::sim::Board board = quorvane::sim::GenerateBoard(options);
  const std::vector<ex::LayerPair> pairs = PairsOf(board, 0);
  const std::vector<ex::LayerPair> earlierPairs = PairsOf(board, 0.001);
  quorvane::testsupport::FakeServices fakes;
  const auto texts = ex::ToolSizeTexts(pairs, fakes.services);
  std::size_t hits = 0;
  for (const auto& p : pairs) hits += p.Hits.size();
  ex::EarlierSet earlier;
  earlier.files = Files(earlierPairs, ex::ToolSizeTexts(earlierPairs, fakes.services));
  // The same earlier set written in 2.4 inches: compared on the inch grid,
  // which the micrometre's shift mostly stays within.
  ex::DrillFormat inch;
  inch.units = ex::DrillUnits::kInches;
  ex::SetDefaultDigits(inch);
  ex::EarlierSet earlierInch;
  earlierInch.files =
      Files(earlierPairs, ex::ToolSizeTexts(earlierPairs, fakes.services, inch), inch);

  std::vector<double> written, checked, compared, comparedInch;
  ex::DrillChecks checks;
  ex::SetChanges changes;
  ex::SetChanges changesInch;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    const std::vector<ex::WrittenFile> files = Files(pairs, texts);
    written.push_back(MsSince(start));
    start = Clock::now();
    ex::DrillChecker checker({0.15, 8});
    for (std::size_t k = 0; k < files.size(); ++k) checker.AddFile(files[k], &pairs[k]);
    checks = checker.Finish();
    checked.push_back(MsSince(start));
    ex::EarlierSet copy = earlier;
    start = Clock::now();
    ex::SetComparer comparer(std::move(copy));
    for (const auto& f : files) comparer.AddFile(f);
    changes = comparer.Finish();
    compared.push_back(MsSince(start));
    ex::EarlierSet inchCopy = earlierInch;
    start = Clock::now();
    ex::SetComparer inchComparer(std::move(inchCopy));
    for (const auto& f : files) inchComparer.AddFile(f);
    changesInch = inchComparer.Finish();
    comparedInch.push_back(MsSince(start));
  }
  std::printf("board: %d layers, %d vias, %zu hits in %zu files; %d rounds (median), one thread\n",
              options.layers, options.vias, hits, pairs.size(), rounds);
  std::printf("hits as written      %8.1f ms\n", Median(written));
  std::printf("checks               %8.1f ms   (%zu double hits, %zu too close, %zu deep stacks)\n",
              Median(checked), checks.doubleHits.size(), checks.tooClose.size(),
              checks.deepStacks.size());
  std::printf("hits and checks      %8.1f ms\n", Median(written) + Median(checked));
  std::int64_t changed = 0;
  for (const auto& f : changes.files) changed += f.added + f.removed + f.resized;
  std::printf("changes against set  %8.1f ms   (%lld hits changed)\n", Median(compared),
              static_cast<long long>(changed));
  std::int64_t changedInch = 0;
  for (const auto& f : changesInch.files) changedInch += f.added + f.removed + f.resized;
  std::printf("  set in 2.4 inches  %8.1f ms   (%lld hits changed)\n", Median(comparedInch),
              static_cast<long long>(changedInch));
  return 0;
}
