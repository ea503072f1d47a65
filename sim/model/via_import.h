#pragma once
// Merging the via definitions of an imported file into a board.

#include "sim/model/board.h"

namespace quorvane::sim {

// Adds every definition of `imported` to `board`, replacing one of the same
// name in place (so the vias that use it take its new drill and span), after
// converting drill and pad sizes from the imported file's units to the
// board's.
void MergeViaDefinitions(Board& board, const Board& imported);

}  // namespace quorvane::sim
