// board-gen: writes a generated board file for tests, benchmarks and demos.

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "host/failure.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "sim/model/units.h"

namespace {

constexpr const char* kUsage =
    "usage: board-gen --layers N --vias V --seed S [--units MILS|METRIC|INCHES|BASIC] -o FILE\n";

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

int Usage(const std::string& problem) {
  std::cerr << "board-gen: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  quorvane::sim::GeneratorOptions options;
  std::string output;
  bool haveLayers = false, haveVias = false, haveSeed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (i + 1 >= argc) return Usage("missing value after " + std::string(arg));
    const std::string_view value = argv[++i];
    if (arg == "--layers") {
      haveLayers = ParseNumber(value, options.layers);
      if (!haveLayers) return Usage("--layers needs a whole number");
    } else if (arg == "--vias") {
      haveVias = ParseNumber(value, options.vias);
      if (!haveVias) return Usage("--vias needs a whole number");
    } else if (arg == "--seed") {
      haveSeed = ParseNumber(value, options.seed);
      if (!haveSeed) return Usage("--seed needs a whole number");
    } else if (arg == "--units") {
      const auto units = quorvane::sim::UnitsFromName(value);
      if (!units) return Usage("unknown units " + std::string(value));
      options.units = *units;
    } else if (arg == "-o") {
      output = value;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (!haveLayers || !haveVias || !haveSeed || output.empty()) {
    return Usage("--layers, --vias, --seed and -o are required");
  }
  try {
    const quorvane::sim::Board board = quorvane::sim::GenerateBoard(options);
    quorvane::sim::WriteBoard(board, output);
    std::cout << output << ": " << board.maximumLayer << " layers, " << board.vias.size()
              << " vias, " << board.viaDefinitions.size() << " via definitions\n";
  } catch (const quorvane::Failure& f) {
    std::cerr << "board-gen: " << quorvane::ErrorText(f) << " (" << output << ")\n";
    return 1;
  }
  return 0;
}
