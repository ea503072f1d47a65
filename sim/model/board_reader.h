#pragma once
// Reads the subset of the editor's ASCII design format that the stand-in
// needs: header units, layer count and names, via definitions and the vias
// standing at route corners. A file it cannot take is refused with the line
// and the reason, never half read.

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/model/board.h"
#include "sim/model/file_io.h"

namespace quorvane::sim {

struct ReadOptions {
  // A design needs its layer count; a file that only carries via definitions
  // for import does not.
  bool requireLayerCount = true;
};

// Throws Failure(kInvalidFileFormat, "line <n>: <reason>").
Board ParseBoard(std::string_view text, const ReadOptions& options = {});

// As ParseBoard, after reading the file within the default ReadLimits; a
// missing file is Failure 53.
Board ReadBoard(const std::string& path, const ReadOptions& options = {});

}  // namespace quorvane::sim
