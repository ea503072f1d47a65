#include "tests/support/temp_board.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/file_access.h"

namespace quorvane::testsupport {

std::string WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(platform::PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string SmallBoardText() {
  const char* const lines[] = {
      "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0",
      "*PCB*        GENERAL PARAMETERS OF THE PCB DESIGN",
      "",
      "UNITS        0              2=Inches 1=Metric 0=Mils",
      "MAXIMUMLAYER 4              Maximum routing layer",
      "",
      "*VIA*  ITEMS",
      "",
      "*REMARK* NAME  DRILL STACKLINES [DRILL START] [DRILL END]",
      "THRU 12 3",
      "-2 24 R",
      "-1 24 R",
      "0 24 R",
      "BLIND 8 3 1 2",
      "1 16 R",
      "-1 16 R",
      "2 16 R",
      "BURIED 6 3 2 3",
      "2 14 R",
      "-1 14 R",
      "3 14 R",
      "",
      "*ROUTE*",
      "",
      "*SIGNAL* GND 00000000 -2",
      "U1.1 U2.1",
      "1000 2000 1 10 0 THRU",
      "1200 2000 1 10 0",
      "-250.5 300 1 10 0 BLIND THERMAL",
      "*SIGNAL* VCC 00000000 -2",
      "U1.2 U2.2",
      "1000 2000 4 10 0 THRU",
      "1500 -125 2 10 0 BURIED",
      "1500 -125 1 10 0 BLIND TEARDROP 10 10",
      "",
      "*MISC*      MISCELLANEOUS PARAMETERS",
      "",
      "LAYER DATA",
      "{",
      "LAYER 1",
      "{",
      "LAYER_NAME Top",
      "}",
      "LAYER 2",
      "{",
      "LAYER_NAME Inner1",
      "}",
      "LAYER 3",
      "{",
      "LAYER_NAME Inner2",
      "}",
      "LAYER 4",
      "{",
      "LAYER_NAME Bottom",
      "}",
      "}",
      "",
      "*END*     OF ASCII OUTPUT FILE",
  };
  std::string text;
  for (const char* line : lines) text.append(line).append("\r\n");
  return text;
}

std::vector<KnownVia> SmallBoardVias() {
  return {
      {"THRU", 1, 4, 12, 1000, 2000},
      {"BLIND", 1, 2, 8, -250.5, 300},
      {"BURIED", 2, 3, 6, 1500, -125},
      {"BLIND", 1, 2, 8, 1500, -125},
  };
}

std::string WriteSmallBoard(const TempFolder& folder, const std::string& name) {
  return WriteFile(folder.File(name), SmallBoardText());
}

std::string WriteEmptyFourLayerBoard(const TempFolder& folder, const std::string& name) {
  return WriteFile(folder.File(name),
                   "!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0\r\n"
                   "*PCB*        GENERAL PARAMETERS OF THE PCB DESIGN\r\n"
                   "\r\n"
                   "UNITS        1              2=Inches 1=Metric 0=Mils\r\n"
                   "MAXIMUMLAYER 4              Maximum routing layer\r\n"
                   "\r\n"
                   "*END*     OF ASCII OUTPUT FILE\r\n");
}

}  // namespace quorvane::testsupport
