#pragma once
// Files for tests that need a board on disk: a small hand-made board whose
// every value is known, in a TempFolder.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace quorvane::testsupport {

// Writes text exactly as given (no line-end translation); returns the path.
// Throws std::runtime_error when the file cannot be written.
std::string WriteFile(const std::string& path, const std::string& text);

// One via of the small board, in the board's own unit (mils).
struct KnownVia {
  std::string name;
  std::int32_t startLayer;
  std::int32_t endLayer;
  double drillMils;
  double xMils;
  double yMils;
};

// A four-layer board in MILS with CR LF line ends: layers Top, Inner1,
// Inner2, Bottom; a through, a blind and a buried definition; four vias, one
// of them met at two route corners, two stacked at one position, one at a
// negative X.
std::string SmallBoardText();
// Its vias in the editor's order.
std::vector<KnownVia> SmallBoardVias();
inline constexpr std::int32_t kSmallBoardLayers = 4;

// Writes SmallBoardText() into the folder; returns the path.
std::string WriteSmallBoard(const TempFolder& folder, const std::string& name = "small.asc");

// Writes a board of four metric layers and not one via definition of its
// own, CR LF line ends, into the folder; returns the path.
std::string WriteEmptyFourLayerBoard(const TempFolder& folder,
                                     const std::string& name = "four.asc");

}  // namespace quorvane::testsupport
