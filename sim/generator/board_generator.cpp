#include "sim/generator/board_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "sim/model/board_writer.h"

namespace quorvane::sim {

namespace {

// Lengths are whole ticks first: a micrometre on metric and basic boards, a
// thousandth of a mil on mils and inches boards. A tick count turns into file
// units by one exact division or multiplication, so that every number of the
// file is short and reads back as written.
struct Family {
  std::int64_t pitch;                  // via grid
  std::int64_t origin;                 // lower left corner, below zero
  std::array<std::int64_t, 5> drills;  // spans of 1, 2, 3 layers; two through sizes
  std::int64_t annulus;                // pad = drill + annulus
};

constexpr Family kMetricFamily{1270, -20000, {100, 150, 200, 300, 450}, 250};
constexpr Family kImperialFamily{50000, -800000, {4000, 6000, 8000, 12000, 18000}, 10000};

const Family& FamilyOf(FileUnits units) {
  return units == FileUnits::Metric || units == FileUnits::Basic ? kMetricFamily : kImperialFamily;
}

double ToFileUnits(std::int64_t ticks, FileUnits units) {
  const auto t = static_cast<double>(ticks);
  switch (units) {
    case FileUnits::Metric:
    case FileUnits::Mils:
      return t / 1000;
    case FileUnits::Inches:
      return t / 1000000;
    case FileUnits::Basic:
      return t * 1500;
  }
  return t;
}

// Our own arithmetic on the engine's raw output: the standard distributions
// differ between libraries, and the same seed must give the same board.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // 0 .. n-1 for n >= 1
  std::int64_t Below(std::int64_t n) {
    const unsigned __int128 wide = static_cast<unsigned __int128>(engine_()) *
                                   static_cast<unsigned __int128>(static_cast<std::uint64_t>(n));
    return static_cast<std::int64_t>(wide >> 64);
  }

 private:
  std::mt19937_64 engine_;
};

class Generator {
 public:
  explicit Generator(const GeneratorOptions& o)
      : options_(o), family_(FamilyOf(o.units)), random_(o.seed) {}

  Board Run() {
    board_.units = options_.units;
    board_.maximumLayer = options_.layers;
    NameLayers();
    DefineVias();
    PlaceVias();
    return std::move(board_);
  }

 private:
  void NameLayers() {
    const std::int32_t n = options_.layers;
    board_.layerNames[1] = "Top";
    for (std::int32_t i = 2; i < n; ++i) board_.layerNames[i] = "Inner" + std::to_string(i - 1);
    board_.layerNames[n] = "Bottom";
  }

  std::size_t Define(std::string name, std::int64_t drill, std::int32_t start, std::int32_t end) {
    ViaDefinition def;
    def.name = std::move(name);
    def.drill = ToFileUnits(drill, options_.units);
    def.startLayer = start;
    def.endLayer = end;
    const std::string pad = FormatTicks(drill + family_.annulus);
    def.stackLines = {"-2 " + pad + " R", "-1 " + pad + " R", "0 " + pad + " R"};
    board_.viaDefinitions.push_back(std::move(def));
    return board_.viaDefinitions.size() - 1;
  }

  std::string FormatTicks(std::int64_t ticks) const {
    return FormatNumber(ToFileUnits(ticks, options_.units));
  }

  // Two through sizes, then one definition per span of one to three layers
  // that is not the whole board: blind when it touches an outer layer,
  // buried otherwise.
  void DefineVias() {
    const std::int32_t n = options_.layers;
    standard_ = Define("STANDARDVIA", family_.drills[3], 0, 0);
    large_ = Define("LARGEVIA", family_.drills[4], 0, 0);
    for (std::int32_t length = 1; length <= 3; ++length) {
      for (std::int32_t s = 1; s + length <= n; ++s) {
        const std::int32_t e = s + length;
        if (s == 1 && e == n) continue;
        std::string name = "V";
        name.append(std::to_string(s)).append("-").append(std::to_string(e));
        const std::size_t index = Define(std::move(name), family_.drills[length - 1], s, e);
        spans_[{s, e}] = index;
        (s == 1 || e == n ? blind_ : buried_).push_back(index);
      }
    }
  }

  std::size_t Pick(const std::vector<std::size_t>& from) {
    return from[static_cast<std::size_t>(random_.Below(static_cast<std::int64_t>(from.size())))];
  }

  // Sites on a grid, each a few cells after the last, so no two share a
  // position; a stacked site holds a chain of one-layer vias.
  void PlaceVias() {
    const std::int64_t total = options_.vias;
    const auto columns =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(std::sqrt(2.0 * total))));
    std::int64_t cell = 0;
    std::int64_t netLeft = 0;
    std::int32_t net = 0;
    std::vector<std::size_t> site;
    while (static_cast<std::int64_t>(board_.vias.size()) < total) {
      const std::int64_t left = total - static_cast<std::int64_t>(board_.vias.size());
      ChooseSite(left, site);
      if (netLeft == 0) {
        ++net;
        netLeft = 1 + random_.Below(6);
      }
      --netLeft;
      const double x =
          ToFileUnits(family_.origin + (cell % columns) * family_.pitch, options_.units);
      const double y =
          ToFileUnits(family_.origin + (cell / columns) * family_.pitch, options_.units);
      for (const std::size_t def : site) {
        board_.vias.push_back({def, x, y, "NET" + std::to_string(net)});
      }
      cell += 1 + random_.Below(3);
    }
  }

  void ChooseSite(std::int64_t left, std::vector<std::size_t>& site) {
    site.clear();
    const std::int64_t roll = random_.Below(100);
    if (roll >= 80 && left >= 2 && options_.layers >= 3) {
      const std::int32_t n = options_.layers;
      const auto chain = static_cast<std::int32_t>(
          std::min<std::int64_t>({2 + random_.Below(2), left, static_cast<std::int64_t>(n - 1)}));
      const auto s = static_cast<std::int32_t>(1 + random_.Below(n - chain));
      for (std::int32_t j = s; j < s + chain; ++j) site.push_back(spans_.at({j, j + 1}));
    } else if (roll >= 55 && roll < 80 && !buried_.empty()) {
      site.push_back(Pick(buried_));
    } else if (roll >= 30 && roll < 80 && !blind_.empty()) {
      site.push_back(Pick(blind_));
    } else {
      site.push_back(random_.Below(3) == 0 ? large_ : standard_);
    }
  }

  GeneratorOptions options_;
  const Family& family_;
  Random random_;
  Board board_;
  std::size_t standard_ = 0;
  std::size_t large_ = 0;
  std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> spans_;
  std::vector<std::size_t> blind_;
  std::vector<std::size_t> buried_;
};

}  // namespace

Board GenerateBoard(const GeneratorOptions& options) {
  if (options.layers < 2) throw Failure(err::kInvalidCall, "A board needs at least 2 layers");
  if (options.vias < 0) throw Failure(err::kInvalidCall, "The via count must not be negative");
  return Generator(options).Run();
}

}  // namespace quorvane::sim
