// The pictures are checked by what they must show, read from their elements:
// one band per layer pair with its file and count, one bar per via span from
// its start layer's line to its end layer's line with its count, and per
// pair a map whose symbols are the file's hits in the file's tools.

#include "export/report/report_svg.h"

#include <gtest/gtest.h>

#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <set>

#include "export/report/drill_report.h"
#include "tests/export/report/picture_board.h"
#include "tests/export/report/report_fixture.h"
#include "tests/export/report/svg_tree.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

using testsupport::SvgElement;

// What a reader sees of a symbol: its shapes with their paint and their
// text, not the id that names it.
std::string SymbolLooks(const SvgElement& symbol) {
  std::string looks;
  symbol.Walk([&](const SvgElement& e) {
    looks += "<" + e.name;
    for (const auto& [key, value] : e.attributes) looks += " " + key + "=" + value;
    looks += ">" + e.text;
  });
  return looks;
}

// A board with one via definition per span s-e (s < e) of the layers, so
// that every span of the stack-up occurs: 496 of them on 32 layers. Span s-e
// has (s + e) % 4 + 1 vias.
sim::Board EverySpanBoard(std::int32_t layers) {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = layers;
  for (std::int32_t n = 1; n <= layers; ++n) board.layerNames[n] = "Layer " + std::to_string(n);
  double x = 0;
  for (std::int32_t s = 1; s < layers; ++s) {
    for (std::int32_t e = s + 1; e <= layers; ++e) {
      board.viaDefinitions.push_back(sim::ViaDefinition{
          "S" + std::to_string(s) + "_" + std::to_string(e), 0.1 + 0.05 * (e - s), s, e, {}});
      for (std::int32_t k = 0; k < (s + e) % 4 + 1; ++k) {
        board.vias.push_back(sim::ViaInstance{board.viaDefinitions.size() - 1, x, 2.0 * k, "GND"});
        x += 1.27;
      }
    }
  }
  return board;
}

struct StackCase {
  const char* name;
  std::int32_t layers;
  bool everySpan;  // else a generated board
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class StackupPicture : public ::testing::TestWithParam<StackCase> {
 protected:
  void SetUp() override {
    const StackCase& c = GetParam();
    const sim::Board board = c.everySpan ? EverySpanBoard(c.layers)
                                         : testsupport::TestBoard(c.layers, 400, 11, 1, false);
    record = testsupport::RecordChain(board, {}, out.FolderText(), fakes);
    // Names as an editor may hand them over; the picture must stay well formed.
    record.designName = "R&D <rev \"B\"> \xff";
    record.layerNames[0] = "Top & \x01 <copper>";
    report = BuildDrillReport(record);
    svgText = StackupSvg(report);
    svg = testsupport::ReadSvg(svgText);
  }

  double LayerY(std::int32_t n) const {
    const SvgElement* layer = svg->FindId("layer-" + std::to_string(n));
    if (!layer || !layer->Child("line"))
      throw std::runtime_error("no line of layer " + std::to_string(n));
    return layer->Child("line")->Number("y1");
  }

  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  RunRecord record;
  DrillReport report;
  std::string svgText;
  std::unique_ptr<SvgElement> svg;
};

TEST_P(StackupPicture, ShowsEveryLayerTopToBottomWithItsName) {
  const std::int32_t layers = GetParam().layers;
  EXPECT_EQ(svg->All("g", "layer").size(), static_cast<std::size_t>(layers));
  for (std::int32_t n = 1; n <= layers; ++n) {
    const SvgElement* layer = svg->FindId("layer-" + std::to_string(n));
    ASSERT_NE(layer, nullptr) << n;
    ASSERT_NE(layer->Child("text"), nullptr);
    const std::string name = n == 1 ? "Top & \xEF\xBF\xBD <copper>" : report.layerNames[n - 1];
    EXPECT_EQ(layer->Child("text")->text, std::to_string(n) + "  " + name);
    EXPECT_DOUBLE_EQ(layer->Child("line")->Number("y2"), LayerY(n));
    if (n > 1) {
      EXPECT_GT(LayerY(n), LayerY(n - 1));
    }
  }
}

TEST_P(StackupPicture, HasOneBandPerPairWithItsFileAndHits) {
  const auto bands = svg->All("g", "band");
  ASSERT_EQ(bands.size(), report.pairs.size());
  for (const ReportPair& p : report.pairs) {
    const SvgElement* band = svg->FindId("band-" + p.stem);
    ASSERT_NE(band, nullptr) << p.stem;
    const SvgElement* rect = band->Child("rect");
    ASSERT_NE(rect, nullptr);
    EXPECT_DOUBLE_EQ(rect->Number("y"), LayerY(p.topLayer));
    EXPECT_DOUBLE_EQ(rect->Number("y") + rect->Number("height"), LayerY(p.bottomLayer));
    EXPECT_EQ(band->Child("text")->text,
              p.fileName + "  " + std::to_string(p.hits) + (p.hits == 1 ? " hit" : " hits"));
  }
}

TEST_P(StackupPicture, HasOneBarPerSpanFromStartToEndLayerWithItsCount) {
  const auto bars = svg->All("g", "span");
  ASSERT_EQ(bars.size(), report.spans.size());
  if (GetParam().everySpan) {
    const std::size_t n = static_cast<std::size_t>(GetParam().layers);
    EXPECT_EQ(bars.size(), n * (n - 1) / 2);
  }
  std::vector<double> columns;
  std::int32_t lastStart = 0;
  double lastX = -1;
  for (const ReportSpan& s : report.spans) {
    const SvgElement* bar =
        svg->FindId("span-" + std::to_string(s.startLayer) + "-" + std::to_string(s.endLayer));
    ASSERT_NE(bar, nullptr) << s.startLayer << "-" << s.endLayer;
    const SvgElement* rect = bar->Child("rect");
    ASSERT_NE(rect, nullptr);
    EXPECT_DOUBLE_EQ(rect->Number("y"), LayerY(s.startLayer));
    EXPECT_DOUBLE_EQ(rect->Number("y") + rect->Number("height"), LayerY(s.endLayer));
    EXPECT_EQ(bar->Child("text")->text, std::to_string(s.vias));
    const double x = rect->Number("x");
    // Grouped by start layer: left to right in the report's order, a wider
    // gap where a new start layer begins.
    EXPECT_GT(x, lastX);
    if (lastStart != 0 && s.startLayer != lastStart) {
      EXPECT_GT(x - lastX, 14.0);
    }
    lastX = x;
    lastStart = s.startLayer;
    columns.push_back(x);
  }
  // Each count stands in its bar's own column: no two columns closer than
  // a rotated line of small text.
  std::sort(columns.begin(), columns.end());
  for (std::size_t i = 1; i < columns.size(); ++i) EXPECT_GE(columns[i] - columns[i - 1], 12.0);
}

TEST_P(StackupPicture, IsReadByQtSvg) {
  QSvgRenderer renderer(QByteArray::fromStdString(svgText));
  EXPECT_TRUE(renderer.isValid());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boards, StackupPicture, ::testing::Values(
    StackCase{"two_layers", 2, false},
    StackCase{"four_layers", 4, false},
    StackCase{"twelve_every_span", 12, true},
    StackCase{"thirty_two_every_span", 32, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class DrillMapPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    const sim::Board board = testsupport::TestBoard(6, 500, 13, 1, false);
    record = testsupport::RecordChain(board, {true, 0.3, 4.5, -7.25}, out.FolderText(), fakes);
    report = BuildDrillReport(record);
  }
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  RunRecord record;
  DrillReport report;
};

TEST_F(DrillMapPicture, PlotsEachToolsHitsWithItsOwnSymbolInsideTheExtent) {
  ASSERT_FALSE(report.extent.empty);
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    SCOPED_TRACE(report.pairs[k].stem);
    const std::string text = DrillMapSvg(report, record, k);
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(text)).isValid());
    const auto svg = testsupport::ReadSvg(text);
    const ReportPair& row = report.pairs[k];
    const LayerPair& pair = record.pairs[k];
    ASSERT_EQ(svg->All("g", "tool").size(), row.tools.size());

    const SvgElement* frame = svg->FindId("extent")->Child("rect");
    const double left = frame->Number("x");
    const double top = frame->Number("y");
    const double right = left + frame->Number("width");
    const double bottom = top + frame->Number("height");

    // The page position is one scale and one shift of the board position,
    // Y turned over: fitted on the tools' extreme hits, it must hold for all.
    std::vector<std::pair<const ViaHit*, const SvgElement*>> plotted;
    std::set<std::string> symbols;
    for (std::size_t j = 0; j < row.tools.size(); ++j) {
      const SvgElement* group = svg->FindId("tool-T" + std::to_string(j + 1));
      ASSERT_NE(group, nullptr);
      const auto uses = group->All("use");
      ASSERT_EQ(static_cast<std::int64_t>(uses.size()), row.tools[j].hits);
      const SvgElement* symbol = svg->FindId("sym-T" + std::to_string(j + 1));
      ASSERT_NE(symbol, nullptr);
      ASSERT_FALSE(symbol->children.empty());
      symbols.insert(SymbolLooks(*symbol));
      for (std::size_t h = 0; h < uses.size(); ++h) {
        EXPECT_EQ(uses[h]->Attr("xlink:href"), "#sym-T" + std::to_string(j + 1));
        const double x = uses[h]->Number("x");
        const double y = uses[h]->Number("y");
        EXPECT_TRUE(x >= left && x <= right && y >= top && y <= bottom) << x << "," << y;
        plotted.push_back({&ToolHit(pair, pair.Tools[j], h), uses[h]});
      }
      const SvgElement* legend = svg->FindId("legend-T" + std::to_string(j + 1));
      ASSERT_NE(legend, nullptr);
      EXPECT_EQ(legend->Child("text")->text, "T" + std::to_string(j + 1) + "  " +
                                                 row.tools[j].sizeText + " mm  " +
                                                 std::to_string(row.tools[j].hits) +
                                                 (row.tools[j].hits == 1 ? " hit" : " hits"));
    }
    EXPECT_EQ(symbols.size(), row.tools.size()) << "two tools share a symbol";
    if (plotted.size() < 2) continue;
    const auto [minHit, maxHit] =
        std::minmax_element(plotted.begin(), plotted.end(),
                            [](const auto& a, const auto& b) { return a.first->X < b.first->X; });
    const double scale = (maxHit->second->Number("x") - minHit->second->Number("x")) /
                         (maxHit->first->X - minHit->first->X);
    ASSERT_GT(scale, 0);
    const double shiftX = minHit->second->Number("x") - scale * minHit->first->X;
    const double shiftY = minHit->second->Number("y") + scale * minHit->first->Y;
    for (const auto& [hit, use] : plotted) {
      EXPECT_NEAR(use->Number("x"), shiftX + scale * hit->X, 0.02);
      EXPECT_NEAR(use->Number("y"), shiftY - scale * hit->Y, 0.02);
    }
  }
}

TEST_F(DrillMapPicture, NamesTheExtentOfTheBoardAfterOffsets) {
  const auto svg = testsupport::ReadSvg(DrillMapSvg(report, record, 0));
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const LayerPair& p : record.pairs) {
    for (const ViaHit& h : p.Hits) {
      minX = std::min(minX, h.X);
      minY = std::min(minY, h.Y);
      maxX = std::max(maxX, h.X);
      maxY = std::max(maxY, h.Y);
    }
  }
  // In thousandths of a millimetre, as the files give positions.
  auto mm = [](double v) { return std::stod(NumberText(std::round(v * 1000) / 1000)); };
  auto corner = [](const std::string& text) {
    const std::size_t comma = text.find(", ");
    return std::pair<double, double>{std::stod(text.substr(1, comma - 1)),
                                     std::stod(text.substr(comma + 2))};
  };
  ASSERT_EQ(svg->FindId("extent-min")->text.substr(svg->FindId("extent-min")->text.size() - 4),
            ") mm");
  EXPECT_EQ(corner(svg->FindId("extent-min")->text), std::make_pair(mm(minX), mm(minY)));
  EXPECT_EQ(corner(svg->FindId("extent-max")->text), std::make_pair(mm(maxX), mm(maxY)));
}

}  // namespace
}  // namespace quorvane::exporting

namespace quorvane::exporting {
namespace {

// Partial-only with the limit at 0 keeps no hit: every file is empty, and
// so is every map, which must still be a whole picture that says so.
TEST(DrillMapEmpty, APairWithoutHitsGivesAFrameAndSaysSo) {
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  const RunRecord record = testsupport::RecordChain(testsupport::TestBoard(3, 40, 5, 0, false),
                                                    {true, 0, 0, 0}, out.FolderText(), fakes);
  const DrillReport report = BuildDrillReport(record);
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    const std::string text = DrillMapSvg(report, record, k);
    const auto svg = testsupport::ReadSvg(text);
    EXPECT_TRUE(svg->All("g", "tool").empty());
    EXPECT_TRUE(svg->All("use").empty());
    bool said = false;
    svg->Walk([&](const SvgElement& e) { said |= e.text == "No hits in this file."; });
    EXPECT_TRUE(said);
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(text)).isValid());
  }
}

}  // namespace
}  // namespace quorvane::exporting

namespace quorvane::exporting {
namespace {

// One pair with as many drill sizes as asked, every size used by one via.
sim::Board ManySizesBoard(int sizes) {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = 2;
  for (int k = 0; k < sizes; ++k) {
    board.viaDefinitions.push_back(
        sim::ViaDefinition{"D" + std::to_string(k), 0.1 + 0.01 * k, 1, 2, {}});
    board.vias.push_back(
        sim::ViaInstance{static_cast<std::size_t>(k), 1.0 * (k % 10), 1.0 * (k / 10), "GND"});
  }
  return board;
}

// However many tools a pair has, no two look alike, in the plot or in the
// legend, and the legend's entry of a tool shows that tool's symbol.
TEST(DrillMapTools, EveryToolOfAPairLooksDifferentHoweverManyThereAre) {
  for (const int sizes : {16, 17, 48, 60, 120}) {
    SCOPED_TRACE(sizes);
    testsupport::TempFolder out;
    testsupport::FakeServices fakes;
    const RunRecord record =
        testsupport::RecordChain(ManySizesBoard(sizes), {}, out.FolderText(), fakes);
    const DrillReport report = BuildDrillReport(record);
    ASSERT_EQ(report.pairs.size(), 1u);
    ASSERT_EQ(report.pairs[0].tools.size(), static_cast<std::size_t>(sizes));
    const auto svg = testsupport::ReadSvg(DrillMapSvg(report, record, 0));
    std::set<std::string> looks;
    for (int j = 1; j <= sizes; ++j) {
      const std::string tool = "T" + std::to_string(j);
      const SvgElement* symbol = svg->FindId("sym-" + tool);
      ASSERT_NE(symbol, nullptr) << tool;
      looks.insert(SymbolLooks(*symbol));
      const SvgElement* entry = svg->FindId("legend-" + tool);
      ASSERT_NE(entry, nullptr) << tool;
      EXPECT_EQ(entry->Child("use")->Attr("xlink:href"), "#sym-" + tool);
      EXPECT_EQ(entry->Child("text")->text.substr(0, tool.size() + 2), tool + "  ");
      for (const SvgElement* use : svg->FindId("tool-" + tool)->All("use")) {
        EXPECT_EQ(use->Attr("xlink:href"), "#sym-" + tool);
      }
    }
    EXPECT_EQ(looks.size(), static_cast<std::size_t>(sizes)) << "two tools share a symbol";
  }
}

// The pictures of a small board as they were written before the pictures
// became a model of their own, byte for byte: stored files, scripts and
// diffs of a job's outputs rely on them.
TEST(PictureFiles, StayByteForByteAsTheyWere) {
  const char* source = std::getenv("QUORVANE_SOURCE_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(source ? source : ".") / "tests/export/data/pictures";
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  const RunRecord record = testsupport::RecordChain(testsupport::PictureBoard(),
                                                    {false, 0, 1.5, -2}, out.FolderText(), fakes);
  const DrillReport report = BuildDrillReport(record);
  EXPECT_EQ(StackupSvg(report), testsupport::ReadBytes(folder / "small-stackup.svg"));
  ASSERT_EQ(report.pairs.size(), 5u);
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    EXPECT_EQ(DrillMapSvg(report, record, k),
              testsupport::ReadBytes(folder / ("small-map" + std::to_string(k) + ".svg")))
        << k;
  }
}

}  // namespace
}  // namespace quorvane::exporting
