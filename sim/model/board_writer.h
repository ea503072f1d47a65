#pragma once
// Writes a board in the same ASCII design format the reader takes, CR LF line
// ends, so that the stand-in opens its own exports (in the unit the design had
// when it was written, as the editor saves it).

#include <string>

#include "sim/model/board.h"

namespace quorvane::sim {

std::string FormatBoard(const Board& board);

// Throws Failure 76 (folder missing), 70 (no permission) or 75 (anything else).
void WriteBoard(const Board& board, const std::string& path);

// The shortest plain decimal text that reads back as the same double, as the
// board files carry their numbers (never an exponent).
std::string FormatNumber(double value);

}  // namespace quorvane::sim
