// The drill maps as DXF drawings: R12's sections and tables, every entity on
// the layer of its kind, one INSERT per hole exactly on the drill file's
// coordinate, texts past ASCII in the escapes R12 readers decode. ezdxf
// reads the files of every reader case too (tests/export/readers).

#include "export/report/drill_map_dxf.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "export/report/picture_dxf.h"
#include "export/report/report_svg.h"
#include "tests/export/excellon_reader.h"
#include "tests/export/report/report_fixture.h"

namespace quorvane::exporting {
namespace {

// One entity of the ENTITIES section: its type and its groups by code (the
// last of a code wins).
struct Entity {
  std::string type;
  std::map<int, std::string> groups;
};

struct Dxf {
  std::vector<std::string> sections;
  std::set<std::string> layersDefined;
  std::set<std::string> blocks;
  std::vector<Entity> entities;  // of the ENTITIES section
};

Dxf ReadDxf(const std::string& text) {
  Dxf dxf;
  std::istringstream in(text);
  std::string section;
  std::string table;
  Entity* current = nullptr;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    const int c = std::stoi(code);
    if (c == 0) {
      current = nullptr;
      if (value == "ENDSEC") section.clear();
      if (section == "ENTITIES") {
        dxf.entities.push_back({value, {}});
        current = &dxf.entities.back();
      }
      if (value == "TABLE" || value == "ENDTAB") table.clear();
      if (value == "BLOCK" || value == "LAYER") table = value;
      continue;
    }
    if (c == 2 && section.empty()) {
      section = value;
      dxf.sections.push_back(value);
    } else if (c == 2 && table == "LAYER") {
      dxf.layersDefined.insert(value);
    } else if (c == 2 && table == "BLOCK") {
      dxf.blocks.insert(value);
    }
    if (current) current->groups[c] = value;
  }
  return dxf;
}

class DrillMapDxfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const sim::Board board = testsupport::TestBoard(6, 400, 17, 1, false);
    // Offsets with thousandths that a rounding of its own would move.
    record = testsupport::RecordChain(board, {false, 0, 4.5005, -7.2495}, out.FolderText(), fakes);
    report = BuildDrillReport(record);
  }
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  RunRecord record;
  DrillReport report;
};

TEST_F(DrillMapDxfTest, EveryHoleIsAnInsertOnItsDrillFilesCoordinate) {
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    SCOPED_TRACE(report.pairs[k].stem);
    const Dxf dxf = ReadDxf(DrillMapDxf(report, record, k));
    EXPECT_EQ(dxf.sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    EXPECT_EQ(dxf.layersDefined,
              (std::set<std::string>{"0", "FRAME", "SYMBOLS", "TEXT", "LEGEND"}));
    const testsupport::ReadDrillFile file =
        testsupport::ReadExcellon(testsupport::ReadBytes(record.fileNames[k]));
    std::vector<const Entity*> symbols;
    std::set<std::string> layers;
    for (const Entity& e : dxf.entities) {
      layers.insert(e.groups.at(8));
      if (e.type == "INSERT" && e.groups.at(8) == "SYMBOLS") symbols.push_back(&e);
    }
    EXPECT_EQ(layers, (std::set<std::string>{"FRAME", "SYMBOLS", "TEXT", "LEGEND"}));
    ASSERT_EQ(symbols.size(), file.HitCount());
    std::size_t i = 0;
    for (std::size_t tool = 0; tool < file.tools.size(); ++tool) {
      const std::string block = "SYM-T" + std::to_string(tool + 1);
      EXPECT_TRUE(dxf.blocks.count(block)) << block;
      for (const testsupport::ReadHit& hit : file.tools[tool].hits) {
        const Entity& e = *symbols[i++];
        EXPECT_EQ(e.groups.at(2), block);
        EXPECT_DOUBLE_EQ(std::stod(e.groups.at(10)), hit.x) << i;
        EXPECT_DOUBLE_EQ(std::stod(e.groups.at(20)), hit.y) << i;
      }
    }
  }
}

TEST(PictureDxf, TextPastAsciiIsEscapedAndKindsKeepTheirLayers) {
  picture::Picture pic;
  pic.width = 100;
  pic.height = 50;
  pic.title = "Map";
  pic.board = picture::BoardFrame{10, 40, 2};
  pic.heading.text = "Carte \xC3\xA9t\xC3\xA9 \xE6\x9D\xBF \xF0\x9F\x98\x80";
  pic.heading.x = 10;
  pic.heading.y = 40;
  pic.symbols.push_back({"sym-T1", {{picture::Circle{0, 0, 4, {picture::Ink::kTool0}}}}});
  pic.Add(picture::GroupStart{"legend", "", ""});
  pic.Add(picture::Use{0, 30, 20, std::nullopt});
  picture::Text right;
  right.x = 12;
  right.y = 38;
  right.text = "T1";
  right.anchor = picture::Anchor::kEnd;
  pic.Add(right);
  pic.Add(picture::GroupEnd{});
  pic.Add(picture::Line{10, 40, 60, 40, {picture::Ink::kNone, picture::Ink::kRule, 1}});
  const Dxf dxf = ReadDxf(picture::DxfText(pic, {{"legend", picture::kDxfLegendLayer}}));
  ASSERT_EQ(dxf.entities.size(), 4u);
  EXPECT_EQ(dxf.entities[0].type, "TEXT");
  EXPECT_EQ(dxf.entities[0].groups.at(8), "TEXT");
  // Beyond the basic plane there is no R12 escape: the replacement sign.
  EXPECT_EQ(dxf.entities[0].groups.at(1), "Carte \\U+00E9t\\U+00E9 \\U+677F \\U+FFFD");
  // The picture's point 10,40 is the board's 0,0; 2 pixels a millimetre.
  EXPECT_EQ(dxf.entities[0].groups.at(10), "0");
  EXPECT_EQ(dxf.entities[1].type, "INSERT");
  EXPECT_EQ(dxf.entities[1].groups.at(8), "LEGEND");
  EXPECT_EQ(dxf.entities[1].groups.at(10), "10");
  EXPECT_EQ(dxf.entities[1].groups.at(20), "10");
  EXPECT_EQ(dxf.entities[2].groups.at(8), "LEGEND");
  EXPECT_EQ(dxf.entities[2].groups.at(72), "2");
  EXPECT_EQ(dxf.entities[2].groups.at(11), "1");
  EXPECT_EQ(dxf.entities[3].type, "LINE");
  EXPECT_EQ(dxf.entities[3].groups.at(8), "FRAME");
  EXPECT_EQ(dxf.entities[3].groups.at(11), "25");
}

}  // namespace
}  // namespace quorvane::exporting
