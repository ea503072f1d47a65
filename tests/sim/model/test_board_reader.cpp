#include "sim/model/board_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "host/failure.h"
#include "tests/sim/model/board_compare.h"

namespace quorvane::sim {
namespace {

// A four-layer board as the editor writes it, cut down: a through and a
// blind definition, one via standing at the corners of two route pieces, a
// via repeated in *TESTPOINT*, layer names in nested blocks with layer 3
// unnamed and layer 7 beyond the board.
constexpr const char* kSmallBoard = R"(!PADS-POWERPCB-V9.5-MILS! DESIGN DATABASE ASCII FILE 1.0
*PCB*        GENERAL PARAMETERS OF THE PCB DESIGN

UNITS        0              2=Inches 1=Metric 0=Mils
MAXIMUMLAYER 4              Maximum routing layer
WORKLEVEL    1              Level items will be created on

*VIA*  ITEMS

*REMARK* NAME  DRILL STACKLINES [DRILL START] [DRILL END]
*REMARK* LEVEL SIZE SHAPE [INNER DIAMETER] [CORNER RADIUS]

THRU     12 3
-2 24 R
-1 24 R
0  24 R

BLIND12  4.5 2 1 2
-2 10 R
0  10 R

*PART*       ITEMS

U1 SOIC8 1000 1000 0 U N 0 -1 0 -1 0

*ROUTE*

*REMARK* *SIGNAL* SIGNAME SIGFLAG COLOR
*REMARK* REFNM.PIN .REUSE. INSTANCE RSIG REFNM.PIN .REUSE. INSTANCE RSIG
*REMARK* XLOC YLOC LAYER SEGMENTWIDTH FLAGS [ARCDIR/VIANAME] [TEXT]

*SIGNAL* GND 00000000 -2
U1.4 U2.7
1000 1000 1 8 0
-250.5 1000 1 8 0 THRU THERMAL
-250.5 -40 4 8 0
U2.7 U3.1
-250.5 1000 4 8 0 THRU TEARDROP 10 10
300 -40 1 8 0 CW
300 -40 1 8 0 BLIND12
*SIGNAL* VCC 00000000 -2
U1.8 U4.1
300 -40 2 8 0 THRU
300 -40 1 8 0 BLIND12
700 700 1 8 0 THRU

*TESTPOINT*
-250.5 1000 THRU GND
9000 9000 THRU VCC

*MISC*      MISCELLANEOUS PARAMETERS

LAYER DATA
{
LAYER 0
{
LAYER_THICKNESS 0
}
LAYER 1
{
LAYER_NAME Top
COLORS :
{
ROUTE 3
LAYER 9
}
}
LAYER 2
{
LAYER_NAME Inner Plane 1
}
LAYER 3
{
LAYER_TYPE ROUTING
}
LAYER 4
{
LAYER_NAME Bottom
}
LAYER 7
{
LAYER_NAME Paste Top
}
}

*END*     OF ASCII OUTPUT FILE
)";

// How the same board may come from other editors and systems.
struct Encoding {
  const char* name;
  const char* eol;
  bool byteOrderMark;
};

class SmallBoardTest : public ::testing::TestWithParam<Encoding> {
 protected:
  Board Read() const {
    std::string text = GetParam().byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (const char c : std::string(kSmallBoard)) {
      if (c == '\n') {
        text += GetParam().eol;
      } else {
        text += c;
      }
    }
    return ParseBoard(text);
  }
};

TEST_P(SmallBoardTest, ReadsHeaderLayersAndDefinitions) {
  const Board board = Read();
  EXPECT_EQ(board.version, "9.5");
  EXPECT_EQ(board.units, FileUnits::Mils);
  EXPECT_EQ(board.designUnit, FileUnits::Mils);
  EXPECT_EQ(board.maximumLayer, 4);
  const std::map<std::int32_t, std::string> names = {
      {1, "Top"}, {2, "Inner Plane 1"}, {4, "Bottom"}};
  EXPECT_EQ(board.layerNames, names);
  EXPECT_EQ(LayerNameOf(board, 3), "Layer 3");

  ASSERT_EQ(board.viaDefinitions.size(), 2u);
  const ViaDefinition& thru = board.viaDefinitions[0];
  EXPECT_EQ(thru.name, "THRU");
  EXPECT_EQ(thru.drill, 12);
  EXPECT_EQ(thru.startLayer, 0);
  EXPECT_EQ(thru.endLayer, 0);
  EXPECT_EQ(StartLayerOf(board, thru), 1);
  EXPECT_EQ(EndLayerOf(board, thru), 4);
  EXPECT_EQ(thru.stackLines, (std::vector<std::string>{"-2 24 R", "-1 24 R", "0  24 R"}));
  const ViaDefinition& blind = board.viaDefinitions[1];
  EXPECT_EQ(blind.name, "BLIND12");
  EXPECT_EQ(blind.drill, 4.5);
  EXPECT_EQ(blind.startLayer, 1);
  EXPECT_EQ(blind.endLayer, 2);
  EXPECT_EQ(blind.stackLines.size(), 2u);
}

TEST_P(SmallBoardTest, OneViaPerPositionAndDefinitionInFirstSeenOrder) {
  const Board board = Read();
  // Corners: THRU at (-250.5, 1000) twice, BLIND12 at (300, -40) twice (two
  // signals), THRU at (300, -40) and (700, 700). The plain bends, the arc
  // corner and the test points are no vias.
  struct Expected {
    std::size_t definition;
    double x, y;
    const char* signal;
  };
  const Expected expected[] = {
      {0, -250.5, 1000, "GND"}, {1, 300, -40, "GND"}, {0, 300, -40, "VCC"}, {0, 700, 700, "VCC"}};
  ASSERT_EQ(board.vias.size(), std::size(expected));
  for (std::size_t i = 0; i < board.vias.size(); ++i) {
    EXPECT_EQ(board.vias[i].definition, expected[i].definition) << i;
    EXPECT_EQ(board.vias[i].x, expected[i].x) << i;
    EXPECT_EQ(board.vias[i].y, expected[i].y) << i;
    EXPECT_EQ(board.vias[i].signal, expected[i].signal) << i;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Encodings, SmallBoardTest, ::testing::Values(
    Encoding{"Lf", "\n", false},
    Encoding{"CrLf", "\r\n", false},
    Encoding{"CrOnly", "\r", false},
    Encoding{"ByteOrderMarkCrLf", "\r\n", true},
    Encoding{"ByteOrderMarkCrOnly", "\r", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct UnitsLine {
  const char* name;
  const char* line;  // in *PCB*, before MAXIMUMLAYER
  FileUnits designUnit;
};

class UnitsLineTest : public ::testing::TestWithParam<UnitsLine> {};

// The UNITS line is the unit the design was saved in; the header's word says
// only how the file's numbers read, so the two differ freely.
TEST_P(UnitsLineTest, NamesTheUnitTheDesignOpensIn) {
  const Board board = ParseBoard(std::string("!PADS-POWERPCB-V9.0-BASIC!\n*PCB*\n") +
                                 GetParam().line + "MAXIMUMLAYER 2\n*MISC*\nUNITS METRIC\n*END*\n");
  EXPECT_EQ(board.units, FileUnits::Basic);
  EXPECT_EQ(board.designUnit, GetParam().designUnit);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, UnitsLineTest, ::testing::Values(
    UnitsLine{"Mils", "UNITS        0              2=Inches 1=Metric 0=Mils\n", FileUnits::Mils},
    UnitsLine{"Metric", "UNITS        1              2=Inches 1=Metric 0=Mils\n", FileUnits::Metric},
    UnitsLine{"Inches", "UNITS 2\n", FileUnits::Inches},
    UnitsLine{"NoLineIsMils", "", FileUnits::Mils}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(BoardReader, RoutesMayComeBeforeTheirDefinitions) {
  const Board board = ParseBoard(
      "!PADS-POWERPCB-V9.0-METRIC!\n*PCB*\nMAXIMUMLAYER 2\n*ROUTE*\n*SIGNAL* A\n"
      "1 2 1 0.1 0 V\n*VIA*\nV 0.3 0\n*END*\n");
  ASSERT_EQ(board.vias.size(), 1u);
  EXPECT_EQ(board.vias[0].x, 1);
}

TEST(BoardReader, ReadsTheRealExport) {
  const std::string dir = testsupport::EnvFolder("QUORVANE_SHARED_DIR");
  if (dir.empty()) GTEST_SKIP() << "the shared real board exports are not beside this checkout";
  const Board board = ReadBoard(dir + "/boards/padstack-v2022.asc");
  EXPECT_EQ(board.version, "10.0");
  EXPECT_EQ(board.units, FileUnits::Basic);
  EXPECT_EQ(board.designUnit, FileUnits::Metric) << "its *PCB* section says UNITS 1";
  EXPECT_EQ(board.maximumLayer, 6);
  EXPECT_EQ(LayerNameOf(board, 1), "Top");
  EXPECT_EQ(LayerNameOf(board, 2), "Inner Layer 1");
  EXPECT_EQ(LayerNameOf(board, 6), "Bottom");
  EXPECT_EQ(board.layerNames.size(), 6u) << "names of layers beyond MAXIMUMLAYER are dropped";
  ASSERT_EQ(board.viaDefinitions.size(), 2u);
  EXPECT_EQ(board.viaDefinitions[0].name, "JMPVIA_AAAAA");
  EXPECT_EQ(board.viaDefinitions[0].drill, 1409700);
  EXPECT_EQ(board.viaDefinitions[1].name, "STANDARDVIA");
  EXPECT_EQ(board.viaDefinitions[1].drill, 375000);
  for (const ViaDefinition& def : board.viaDefinitions) {
    EXPECT_EQ(StartLayerOf(board, def), 1) << def.name;
    EXPECT_EQ(EndLayerOf(board, def), 6) << def.name;
    EXPECT_EQ(def.stackLines.size(), 3u) << def.name;
  }
  EXPECT_TRUE(board.vias.empty());
}

TEST(BoardReader, MissingFileIsFileNotFound) {
  try {
    ReadBoard("/nonexistent-folder/board.asc");
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::kFileNotFound);
    EXPECT_EQ(f.description(), "File not found");
  }
}

TEST(BoardReader, LayerCountIsOptionalOnlyForImports) {
  const std::string text = "!PADS-POWERPCB-V9.0-METRIC!\n*VIA*  ITEMS\nV 0.2 0 1 2\n*END*\n";
  EXPECT_THROW(ParseBoard(text), Failure);
  ReadOptions import;
  import.requireLayerCount = false;
  const Board board = ParseBoard(text, import);
  ASSERT_EQ(board.viaDefinitions.size(), 1u);
  EXPECT_EQ(board.viaDefinitions[0].endLayer, 2);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* description;
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, RefusedWithLineAndReason) {
  try {
    ParseBoard(GetParam().text);
    FAIL() << "accepted";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), kInvalidFileFormat);
    EXPECT_EQ(f.description(), GetParam().description);
  }
}

#define HEAD "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n"
#define PCB "*PCB*\r\nMAXIMUMLAYER 4\r\n"
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, BadFileTest, ::testing::Values(
    BadFile{"Empty", "", "line 1: expected the header !PADS-POWERPCB-V<version>-<UNITS>!"},
    BadFile{"NoHeader", "*PCB*\nMAXIMUMLAYER 4\n*END*\n",
            "line 1: expected the header !PADS-POWERPCB-V<version>-<UNITS>!"},
    BadFile{"UnknownUnits", "!PADS-POWERPCB-V9.0-FURLONGS!\n*END*\n",
            "line 1: unknown units 'FURLONGS' in the header"},
    BadFile{"NoVersion", "!PADS-POWERPCB-MILS!\n*END*\n", "line 1: the header has no version"},
    BadFile{"LayerCountText", HEAD "*PCB*\r\nUNITS 0\r\nMAXIMUMLAYER six\r\n*END*\r\n",
            "line 4: MAXIMUMLAYER is not a number"},
    BadFile{"LayerCountMissingValue", HEAD "*PCB*\r\nMAXIMUMLAYER\r\n*END*\r\n",
            "line 3: MAXIMUMLAYER is not a number"},
    BadFile{"LayerCountNegative", HEAD "*PCB*\r\nMAXIMUMLAYER -2\r\n*END*\r\n",
            "line 3: MAXIMUMLAYER is negative"},
    BadFile{"NoLayerCount", HEAD "*VIA*\r\n*END*\r\n", "line 3: no MAXIMUMLAYER in the *PCB* section"},
    BadFile{"NoEnd", HEAD PCB, "line 3: the file ends without *END*; it is cut short"},
    BadFile{"ShortDefinition", HEAD PCB "*VIA*\r\nV1 12\r\n*END*\r\n",
            "line 5: via definition 'V1' needs NAME DRILL STACKLINES"},
    BadFile{"DrillText", HEAD PCB "*VIA*\r\nV1 wide 0\r\n*END*\r\n",
            "line 5: drill of via 'V1' is not a number"},
    BadFile{"StackCountText", HEAD PCB "*VIA*\r\nV1 12 x\r\n*END*\r\n",
            "line 5: stack line count of via 'V1' is not a number"},
    BadFile{"StartWithoutEnd", HEAD PCB "*VIA*\r\nV1 12 0 1\r\n*END*\r\n",
            "line 5: via 'V1' has a start layer but no end layer"},
    BadFile{"EndText", HEAD PCB "*VIA*\r\nV1 12 0 1 top\r\n*END*\r\n",
            "line 5: end layer of via 'V1' is not a number"},
    BadFile{"TooFewStackLines", HEAD PCB "*VIA*\r\nV1 12 3 1 2\r\n-2 20 R\r\n\r\n*END*\r\n",
            "line 7: via 'V1' needs 3 stack lines, found 1"},
    BadFile{"StackLinesCutBySection", HEAD PCB "*VIA*\r\nV1 12 2\r\n-2 20 R\r\n*END*\r\n",
            "line 7: via 'V1' needs 2 stack lines, found 1"},
    BadFile{"PadSizeText", HEAD PCB "*VIA*\r\nV1 12 1\r\n-2 big R\r\n*END*\r\n",
            "line 6: pad size of via 'V1' is not a number"},
    BadFile{"DefinedTwice", HEAD PCB "*VIA*\r\nV1 12 0\r\nV1 14 0\r\n*END*\r\n",
            "line 6: via 'V1' is defined twice"},
    BadFile{"CornerShort", HEAD PCB "*ROUTE*\r\n*SIGNAL* A\r\n10 20 1\r\n*END*\r\n",
            "line 6: route corner needs X Y LAYER WIDTH FLAGS"},
    BadFile{"CornerY", HEAD PCB "*ROUTE*\r\n*SIGNAL* A\r\n10 up 1 8 0 V1\r\n*END*\r\n",
            "line 6: route corner Y is not a number"},
    BadFile{"CornerXNan", HEAD PCB "*ROUTE*\r\n*SIGNAL* A\r\nnan 20 1 8 0 V1\r\n*END*\r\n",
            "line 6: route corner X is not a number"},
    BadFile{"CornerXInfinity", HEAD PCB "*ROUTE*\r\n*SIGNAL* A\r\n-INF 20 1 8 0\r\n*END*\r\n",
            "line 6: route corner X is not a number"},
    BadFile{"CornerXBeyondDouble", HEAD PCB "*ROUTE*\r\n*SIGNAL* A\r\n1e999 20 1 8 0 V1\r\n*END*\r\n",
            "line 6: route corner X is out of range"},
    BadFile{"CornerYNan", HEAD PCB "*ROUTE*\r\n*SIGNAL* A\r\n10 NaN 1 8 0 V1\r\n*END*\r\n",
            "line 6: route corner Y is not a number"},
    // Finite in inches, but a thousand times that is no double: no design
    // unit could hand it out.
    BadFile{"CornerXBeyondMils", "!PADS-POWERPCB-V9.0-INCHES!\r\n" PCB
            "*ROUTE*\r\n*SIGNAL* A\r\n1e306 20 1 8 0 V1\r\n*END*\r\n",
            "line 6: route corner X is out of range"},
    BadFile{"DrillInfinity", HEAD PCB "*VIA*\r\nV1 inf 0\r\n*END*\r\n",
            "line 5: drill of via 'V1' is not a number"},
    BadFile{"CrOnlyLinesCountAsLines", "!PADS-POWERPCB-V9.0-MILS!\r*PCB*\rMAXIMUMLAYER 4\r\r"
            "*ROUTE*\r*SIGNAL* A\rnan 1 1 8 0 V1\r*END*\r",
            "line 7: route corner X is not a number"},
    BadFile{"UnitsOutOfRange", HEAD "*PCB*\r\nUNITS 3\r\nMAXIMUMLAYER 4\r\n*END*\r\n",
            "line 3: UNITS is not 0 (mils), 1 (metric) or 2 (inches)"},
    BadFile{"UnitsWord", HEAD "*PCB*\r\nUNITS METRIC\r\nMAXIMUMLAYER 4\r\n*END*\r\n",
            "line 3: UNITS is not 0 (mils), 1 (metric) or 2 (inches)"},
    BadFile{"LayerNumberText", HEAD PCB "*MISC*\r\nLAYER DATA\r\n{\r\nLAYER one\r\n}\r\n*END*\r\n",
            "line 7: LAYER number is not a number"},
    BadFile{"UnmatchedBrace", HEAD PCB "*MISC*\r\n}\r\n*END*\r\n", "line 5: unmatched '}'"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
#undef HEAD
#undef PCB

}  // namespace
}  // namespace quorvane::sim
