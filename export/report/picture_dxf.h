#pragma once
// A picture drawn as a DXF drawing, AutoCAD R12 ASCII, the form mechanical
// engineers load beside the board outline. Like the Gerber form it is drawn
// at board scale in millimetres through the picture's board frame, as
// outlines only (no fills, colours from the layers), and every symbol that
// marks a hit is an INSERT of its symbol's block on the hit's own board
// point, so that a CAD user snaps to the hole itself.

#include <string>
#include <vector>

#include "export/report/picture.h"

namespace quorvane::exporting::picture {

// The layers, one per kind of content.
inline constexpr const char* kDxfFrameLayer = "FRAME";
inline constexpr const char* kDxfSymbolLayer = "SYMBOLS";
inline constexpr const char* kDxfTextLayer = "TEXT";
inline constexpr const char* kDxfLegendLayer = "LEGEND";

// Everything inside the picture's group of this id goes on that layer.
// Outside such a group a text run goes on TEXT and any other shape on FRAME.
struct DxfGroupLayer {
  std::string groupId;
  const char* layer;
};

// The whole DXF file. Text is the picture's, cleaned; a character beyond
// ASCII is written as \U+XXXX, which readers of R12 files turn back into it.
std::string DxfText(const Picture& picture, const std::vector<DxfGroupLayer>& groups);

// The name of symbol index's block: "SYM-" and the symbol's id upper-cased,
// or its index when the id is empty.
std::string DxfBlockName(const Picture& picture, std::size_t index);

}  // namespace quorvane::exporting::picture
