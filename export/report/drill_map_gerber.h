#pragma once
// A pair's drill drawing as a Gerber file, to load beside the copper layers
// in a board maker's CAM: the same content as the SVG map (title, frame of
// the shared extent, one symbol per tool, legend), drawn with strokes only,
// in millimetres, with every hit at its drill file's coordinates.

#include <cstddef>
#include <string>
#include <vector>

#include "export/report/drill_report.h"
#include "export/report/gerber_strokes.h"

namespace quorvane::exporting {

struct GerberDrawing {
  std::string title;  // the drawing's title, also its G04 comment
  gerber::Strokes strokes;
  // Where each hit's symbol was drawn, tool index and centre, in the order
  // of the drill file.
  struct Hit {
    std::size_t tool = 0;
    gerber::Point centre;
  };
  std::vector<Hit> hits;
};

// The drawing of pair index of the record, in strokes.
GerberDrawing DrillMapDrawing(const DrillReport& report, const RunRecord& record,
                              std::size_t index);

// The Gerber file of that drawing; creationDate is ISO 8601 with the offset.
std::string DrillMapGerber(const DrillReport& report, const RunRecord& record, std::size_t index,
                           const std::string& creationDate);

// The file text of any drawing: header, attributes, one thin round stroke
// aperture, every stroke as one draw (D01), M02.
std::string GerberText(const GerberDrawing& drawing, const std::string& creationDate,
                       const std::string& designName);

// A Gerber coordinate of the drawings' format (4.6, millimetres) from
// nanometres.
std::string GerberCoordinate(std::int64_t nm);

}  // namespace quorvane::exporting
