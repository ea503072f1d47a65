/*
 * Turns a Board into design text, building it all in memory before any file is touched.
 * FormatBoard writes the header, then hands one Out buffer to the via, route and layer-name
 * sections in turn, and WriteBoard passes the finished string to WriteTextFile. Lengths held by
 * the board go out unconverted, because the first header line names board.units as their unit.
 */
#include "sim/model/board_writer.h"

#include <charconv>
#include <cstddef>
#include <system_error>

#include "sim/model/file_io.h"
#include "sim/model/units.h"

namespace quorvane::sim {

namespace {

constexpr const char* kEol = "\r\n";

class Out {
 public:
  Out& operator<<(std::string_view s) {
    text_.append(s);
    return *this;
  }
  // Doubles go through FormatNumber, so coordinates and drills keep their exact value and never
  // gain an exponent.
  Out& operator<<(double v) { return *this << FormatNumber(v); }
  Out& operator<<(std::int32_t v) { return *this << std::string_view(std::to_string(v)); }
  void Line(std::string_view s = {}) { text_.append(s).append(kEol); }
  // Moves the text out, so this has to be the last call on the object.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

void WriteVias(const Board& board, Out& out) {
  out.Line("*VIA*  ITEMS");
  out.Line();
  out.Line("*REMARK* NAME  DRILL STACKLINES [DRILL START] [DRILL END]");
  out.Line("*REMARK* LEVEL SIZE SHAPE [INNER DIAMETER] [CORNER RADIUS]");
  out.Line();
  for (const ViaDefinition& def : board.viaDefinitions) {
    // The stack line count comes before the lines themselves and has to match how many follow.
    out << def.name << " " << def.drill << " " << static_cast<std::int32_t>(def.stackLines.size());
    // The span is left out only when both layers are 0. With drill 0.4 and three stack lines, a
    // definition V gives "V 0.4 3", and with layers 1 and 2 it gives "V 0.4 3 1 2".
    if (def.startLayer != 0 || def.endLayer != 0)
      out << " " << def.startLayer << " " << def.endLayer;
    out.Line();
    for (const std::string& stack : def.stackLines) out.Line(stack);
    out.Line();
  }
  out.Line();
}

// One route piece per run of vias on the same signal, one corner per via; the
// reader needs nothing more to stand every via where it was.
void WriteRoutes(const Board& board, Out& out) {
  out.Line("*ROUTE*");
  out.Line();
  out.Line("*REMARK* *SIGNAL* SIGNAME SIGFLAG COLOR");
  out.Line("*REMARK* REFNM.PIN .REUSE. INSTANCE RSIG REFNM.PIN .REUSE. INSTANCE RSIG");
  out.Line("*REMARK* XLOC YLOC LAYER SEGMENTWIDTH FLAGS [ARCDIR/VIANAME] [TEXT]");
  const double width = ConvertLength(0.2, FileUnits::Metric, board.units);
  // Points into board.vias, so no name is copied. Null marks the start, which gives even a first
  // via with an empty signal its own header.
  const std::string* signal = nullptr;
  for (const ViaInstance& via : board.vias) {
    // Only neighbouring vias are compared: signals A, A, B, A produce three headers, with A named
    // twice.
    if (signal == nullptr || *signal != via.signal) {
      signal = &via.signal;
      const std::string name = via.signal.empty() ? "NONET" : via.signal;
      out.Line();
      out.Line("*SIGNAL* " + name + " 00000000 -2");
      out.Line("VIA.1 VIA.2");
    }
    // The index is not range-checked, so every via must refer to an existing definition.
    const ViaDefinition& def = board.viaDefinitions[via.definition];
    out << via.x << " " << via.y << " " << StartLayerOf(board, def) << " " << width << " 0 "
        << def.name;
    out.Line();
  }
  out.Line();
}

void WriteLayerNames(const Board& board, Out& out) {
  out.Line("*MISC*      MISCELLANEOUS PARAMETERS");
  out.Line();
  out.Line("LAYER DATA");
  out.Line("{");
  for (std::int32_t n = 1; n <= board.maximumLayer; ++n) {
    out << "LAYER " << n;
    out.Line();
    out.Line("{");
    out.Line("LAYER_NAME " + LayerNameOf(board, n));
    out.Line("LAYER_TYPE ROUTING");
    out.Line("}");
  }
  out.Line("}");
  out.Line();
}

}  // namespace

std::string FormatNumber(double value) {
  // Fixed notation at the shortest precision that reads back exactly; wide
  // enough for any double in fixed form.
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string FormatBoard(const Board& board) {
  Out out;
  out << "!PADS-POWERPCB-V" << board.version << "-" << UnitsName(board.units)
      << "! DESIGN DATABASE ASCII FILE 1.0";
  out.Line();
  out.Line("*PCB*        GENERAL PARAMETERS OF THE PCB DESIGN");
  out.Line();
  // The UNITS line carries designUnit, which is held apart from the board.units that the numbers
  // are written in.
  out << "UNITS        " << UnitsLineValue(board.designUnit);
  out.Line("              2=Inches 1=Metric 0=Mils");
  out << "MAXIMUMLAYER " << board.maximumLayer;
  out.Line("              Maximum routing layer");
  out.Line();
  WriteVias(board, out);
  WriteRoutes(board, out);
  WriteLayerNames(board, out);
  out.Line("*END*     OF ASCII OUTPUT FILE");
  return out.Take();
}

void WriteBoard(const Board& board, const std::string& path) {
  WriteTextFile(path, FormatBoard(board));
}

}  // namespace quorvane::sim
