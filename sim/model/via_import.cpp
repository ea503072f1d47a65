#include "sim/model/via_import.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/model/board_writer.h"
#include "sim/model/tokens.h"
#include "sim/model/units.h"

namespace quorvane::sim {

namespace {

std::string ConvertToken(std::string_view token, FileUnits from, FileUnits to) {
  double v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size()) return std::string(token);
  return FormatNumber(ConvertLength(v, from, to));
}

// Which fields of a pad line LEVEL SIZE SHAPE ... are lengths; the others
// (angles, spoke counts, plating flags) must come through a change of units
// untouched.
bool IsLength(std::string_view shape, std::size_t field) {
  if (field == 1) return true;  // SIZE
  // Thermals: OUTER-DIAMETER SPOKE-ANGLE SPOKE-WIDTH SPOKE-COUNT.
  if (shape == "RT" || shape == "ST") return field == 3 || field == 5;
  // Fingers: ORIENTATION LENGTH OFFSET [CORNER-RADIUS] [DRILL [PLATED]].
  if (shape == "OF" || shape == "RF") return field >= 4 && field <= 7;
  // The rest: INNER-DIAMETER [CORNER-RADIUS] [DRILL [PLATED]].
  return field >= 3 && field <= 5;
}

std::string ConvertStackLine(const std::string& line, FileUnits from, FileUnits to) {
  const Tokens t = SplitTokens(line);
  if (t.size() < 3) return line;
  std::string out(t[0]);
  for (std::size_t i = 1; i < t.size(); ++i) {
    out += ' ';
    out += IsLength(t[2], i) ? ConvertToken(t[i], from, to) : std::string(t[i]);
  }
  return out;
}

}  // namespace

void MergeViaDefinitions(Board& board, const Board& imported) {
  // Where each name is, the first definition of a name as a search from the
  // front finds it: one look-up a definition instead of a scan of them all.
  std::unordered_map<std::string, std::size_t> byName;
  byName.reserve(board.viaDefinitions.size() + imported.viaDefinitions.size());
  for (std::size_t i = 0; i < board.viaDefinitions.size(); ++i) {
    byName.try_emplace(board.viaDefinitions[i].name, i);
  }
  for (ViaDefinition def : imported.viaDefinitions) {
    if (imported.units != board.units) {
      def.drill = ConvertLength(def.drill, imported.units, board.units);
      for (std::string& stack : def.stackLines) {
        stack = ConvertStackLine(stack, imported.units, board.units);
      }
    }
    const auto [at, added] = byName.try_emplace(def.name, board.viaDefinitions.size());
    if (added) {
      board.viaDefinitions.push_back(std::move(def));
    } else {
      board.viaDefinitions[at->second] = std::move(def);
    }
  }
}

}  // namespace quorvane::sim
