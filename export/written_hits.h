#pragma once
// The hits of one drill file as the writer puts them on its lines: the
// coordinates in the file's own unit and the tool each stands under. The
// checks and the comparison with an earlier set work on this and nothing
// else, so that they see what a board maker's machine will see, whatever
// the writer's number format makes of the editor's positions.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "export/drill_format.h"
#include "export/layer_pairs.h"

namespace quorvane::exporting {

struct WrittenTool {
  std::int32_t number = 0;  // T<number>
  std::string sizeText;     // what follows "C", in the file's unit
  double size = 0;          // millimetres, as the size text reads
};

inline constexpr std::uint32_t kNoViaHit = std::numeric_limits<std::uint32_t>::max();

struct WrittenHit {
  // Whole units of the file's last digit, as the line's digits give them.
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int32_t tool = 0;          // index into the file's tools
  std::uint32_t via = kNoViaHit;  // index into the pair's Hits; none for a file read back
};

struct WrittenFile {
  std::string name;  // the file's name, without its folder
  // The number format of its lines: the grid of its coordinates and the
  // unit and rounding of its tool sizes.
  DrillFormat format{};
  std::vector<WrittenTool> tools;
  std::vector<WrittenHit> hits;  // in the file's order
};

// The hits of pair's file as DrillFileText writes them in format. sizeTexts
// holds the text of each tool line's size (ToolSizeTexts, in the same
// format); a missing one is made from the size itself. Throws Failure where
// the writer would.
WrittenFile WrittenHitsOf(const LayerPair& pair, const std::vector<std::string>& sizeTexts,
                          std::string name, const DrillFormat& format);

// A hit by its position, for the one sort a file gets: by y, then x.
struct PlacedHit {
  std::int64_t y;
  std::int64_t x;
  std::uint32_t hit;  // index into the file's hits
};

// The file's hits by position, the file's order kept among the hits of one
// position.
std::vector<PlacedHit> SortedByPosition(const std::vector<WrittenHit>& hits);

// "X10000Y-2500": a position as a hit line of a file in format carries it.
std::string WrittenCoordinate(std::int64_t x, std::int64_t y, const DrillFormat& format);

// A coordinate of a file in format, in millimetres.
double WrittenMillimetres(std::int64_t units, const DrillFormat& format);

}  // namespace quorvane::exporting
