#include "sim/via_import.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <vector>

#include "sim/board_writer.h"
#include "sim/tokens.h"
#include "sim/units.h"

namespace quorvane::sim {

namespace {

std::string ConvertToken(std::string_view token, FileUnits from, FileUnits to) {
  double v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size()) return std::string(token);
  return FormatNumber(ConvertLength(v, from, to));
}

// LEVEL SIZE SHAPE [INNER DIAMETER] [CORNER RADIUS]; the finger shapes OF and
// RF carry an orientation angle third, which is no length.
std::string ConvertStackLine(const std::string& line, FileUnits from, FileUnits to) {
  const Tokens t = SplitTokens(line);
  if (t.size() < 3) return line;
  const bool finger = t[2] == "OF" || t[2] == "RF";
  std::string out(t[0]);
  for (std::size_t i = 1; i < t.size(); ++i) {
    const bool length = i == 1 || (i >= 3 && !(finger && i == 3));
    out += ' ';
    out += length ? ConvertToken(t[i], from, to) : std::string(t[i]);
  }
  return out;
}

}  // namespace

void MergeViaDefinitions(Board& board, const Board& imported) {
  for (ViaDefinition def : imported.viaDefinitions) {
    if (imported.units != board.units) {
      def.drill = ConvertLength(def.drill, imported.units, board.units);
      for (std::string& stack : def.stackLines) {
        stack = ConvertStackLine(stack, imported.units, board.units);
      }
    }
    const auto same = std::find_if(board.viaDefinitions.begin(), board.viaDefinitions.end(),
                                   [&def](const ViaDefinition& d) { return d.name == def.name; });
    if (same != board.viaDefinitions.end()) {
      *same = std::move(def);
    } else {
      board.viaDefinitions.push_back(std::move(def));
    }
  }
}

}  // namespace quorvane::sim
