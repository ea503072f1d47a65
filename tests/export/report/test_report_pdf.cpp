// The PDF forms as qpdf and poppler read them: sound files whose text reads
// back (characters outside WinAnsi too) with the position of each word, and
// whose rendered pages show the pictures where the picture model has them.

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <map>
#include <regex>

#include "export/report/picture_pdf.h"
#include "export/report/report_files.h"
#include "export/report/report_pdf.h"
#include "export/report/report_svg.h"
#include "tests/export/report/pdf_readers.h"
#include "tests/export/report/picture_board.h"
#include "tests/export/report/report_fixture.h"
#include "tests/export/run_test_support.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;
using picture::Picture;
using testsupport::PdfReaders;
using testsupport::Q;
using testsupport::Ran;
using testsupport::RunTool;
using testsupport::Squeezed;

// Names outside WinAnsi (Greek, Cyrillic, a mathematical sign) and one the
// embedded font has no glyph for (a CJK character).
const std::string kLayer = "Cu \xCE\xA9 \xE2\x89\xA4 \xD0\x96\xD1\x83\xD0\xBA";
const std::string kDesign = "Carte \xC3\xA9t\xC3\xA9 \xE6\x9D\xBF";

class PdfMaps : public PdfReaders {
 protected:
  void SetUp() override {
    PdfReaders::SetUp();
    if (IsSkipped()) return;
    record = testsupport::RecordChain(testsupport::PictureBoard(), {false, 0, 1.5, -2},
                                      out.FolderText(), fakes);
    record.designName = kDesign;
    record.layerNames[0] = kLayer;
    report = BuildDrillReport(record);
  }

  testsupport::FakeServices fakes;
  RunRecord record;
  DrillReport report;
};

TEST_F(PdfMaps, EveryMapIsASoundFileWhoseTextReadsBack) {
  const std::vector<std::string> paths =
      WriteDrillMaps(report, record, out.path(), MapFormat::kPdf);
  ASSERT_EQ(paths.size(), report.pairs.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    SCOPED_TRACE(paths[k]);
    EXPECT_EQ(fs::path(paths[k]).filename(), MapFileName(report.pairs[k], MapFormat::kPdf));
    ExpectSound(paths[k]);
    const std::string text = Text(paths[k]);
    const Picture map = DrillMapPicture(report, record, k);
    EXPECT_NE(text.find(Squeezed(map.title)), std::string::npos) << text;
    for (const ReportTool& t : report.pairs[k].tools) {
      const std::string legend = "T" + std::to_string(t.number) + " " + t.sizeText + " mm " +
                                 std::to_string(t.hits) + " hit";
      EXPECT_NE(text.find(legend), std::string::npos) << legend << " in " << text;
    }
    const Ran info = RunTool("pdfinfo", {Q(paths[k])});
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  }
  // The first map's title names layer 1, whose name is outside WinAnsi.
  EXPECT_NE(Text(paths[0]).find(kLayer), std::string::npos);
}

TEST_F(PdfMaps, EveryHitIsDrawnInItsToolsColourWhereThePictureHasIt) {
  const Picture map = DrillMapPicture(report, record, 0);
  const QImage image = Render(Write("map.pdf", DrillMapPdf(report, record, 0)));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), static_cast<int>(std::lround(map.width)));
  EXPECT_EQ(image.height(), static_cast<int>(std::lround(map.height)));
  std::size_t hits = 0;
  for (const picture::Node& n : map.nodes) {
    const auto* use = std::get_if<picture::Use>(&n.shape);
    if (!use || !use->board) continue;
    ++hits;
    // The tool's colour somewhere on its symbol: rings are hollow, so the
    // few pixels around the hit's point are searched.
    const picture::Rgb want = picture::ColourOf(picture::ToolInk(use->symbol));
    bool found = false;
    for (int dy = -5; dy <= 5 && !found; ++dy) {
      for (int dx = -5; dx <= 5 && !found; ++dx) {
        const QColor c =
            image.pixelColor(static_cast<int>(use->x) + dx, static_cast<int>(use->y) + dy);
        found = std::abs(c.red() - want.r) + std::abs(c.green() - want.g) +
                    std::abs(c.blue() - want.b) <
                24;
      }
    }
    EXPECT_TRUE(found) << "hit at " << use->x << ", " << use->y << " of T" << use->symbol + 1;
  }
  EXPECT_EQ(hits, static_cast<std::size_t>(report.pairs[0].hits));
}

// Text stands where the picture anchors it, measured in the embedded
// font's own widths, upright, or turned along its rotation.
TEST_F(PdfReaders, TextIsAnchoredAndTurnedAsThePictureSays) {
  Picture pic;
  pic.width = 400;
  pic.height = 300;
  pic.title = "anchors";
  struct Case {
    const char* word;
    picture::Anchor anchor;
    double y;
  };
  const Case cases[] = {{"Startword", picture::Anchor::kStart, 40},
                        {"Middleword", picture::Anchor::kMiddle, 80},
                        {"Endword", picture::Anchor::kEnd, 120}};
  for (const Case& c : cases) {
    picture::Text t;
    t.x = 200;
    t.y = c.y;
    t.text = c.word;
    t.anchor = c.anchor;
    t.bold = c.anchor == picture::Anchor::kMiddle;
    pic.Add(t);
  }
  picture::Text turned;
  turned.x = 60;
  turned.y = 280;
  turned.text = "Upwards";
  turned.rotation = -90;
  pic.Add(turned);
  const Ran boxes = RunTool(
      "pdftotext",
      {"-bbox", Q(Write("anchors.pdf", picture::PicturePdf(pic, ""))), QStringLiteral("-")});
  ASSERT_EQ(boxes.exitCode, 0) << boxes.out;
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(\\w+)<");
  std::map<std::string, std::array<double, 4>> at;
  for (std::sregex_iterator i(boxes.out.begin(), boxes.out.end(), word), end; i != end; ++i) {
    at[(*i)[5]] = {std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4])};
  }
  const double x = 200 * picture::kPointsPerPixel;
  ASSERT_EQ(at.size(), 4u) << boxes.out;
  EXPECT_NEAR(at["Startword"][0], x, 1.0);
  EXPECT_NEAR((at["Middleword"][0] + at["Middleword"][2]) / 2, x, 1.0);
  EXPECT_NEAR(at["Endword"][2], x, 1.0);
  // Baseline at y: the word's box ends a little below it.
  EXPECT_NEAR(at["Startword"][3], 40 * picture::kPointsPerPixel, 3.0);
  const auto& up = at["Upwards"];
  EXPECT_GT(up[3] - up[1], 3 * (up[2] - up[0])) << "a turned word runs down the page";
  EXPECT_NEAR(up[3], 280 * picture::kPointsPerPixel, 1.0) << "it starts at its anchor";
}

// A picture wider than the largest page readers open (the stack-up of a
// board of many layers) is drawn smaller, whole: its far end is on the page.
TEST_F(PdfReaders, APictureBeyondTheLargestPageIsDrawnSmallerAndWhole) {
  Picture wide;
  wide.width = 30000;
  wide.height = 200;
  wide.title = "wide";
  picture::Text end;
  end.x = 29990;
  end.y = 100;
  end.text = "Farend";
  end.anchor = picture::Anchor::kEnd;
  wide.Add(end);
  const double scale = picture::kLargestPage / wide.width;
  EXPECT_DOUBLE_EQ(picture::PageScale(wide), scale);
  const fs::path file = Write("wide.pdf", picture::PicturePdf(wide, ""));
  ExpectSound(file);
  const Ran info = RunTool("pdfinfo", {Q(file)});
  EXPECT_NE(info.out.find("Page size:       14400 x 96 pts"), std::string::npos) << info.out;
  const Ran boxes = RunTool("pdftotext", {"-bbox", Q(file), QStringLiteral("-")});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(boxes.out, m, std::regex("xMax=\"([0-9.]+)\"[^>]*>Farend<")))
      << boxes.out;
  EXPECT_NEAR(std::stod(m[1]), 29990 * scale, 1.0);
}

// Characters beyond WinAnsi read back exactly, CJK (set in the fallback
// face) and a character no face has (Devanagari) included, and are drawn:
// the CJK character is not the missing glyph's box.
TEST_F(PdfReaders, TextOutsideWinAnsiReadsBackAndIsDrawn) {
  const std::string devanagari = "\xE0\xA4\x95";
  auto page = [&](const std::string& text) {
    Picture pic;
    pic.width = 900;
    pic.height = 80;
    pic.title = text;
    picture::Text t;
    t.x = 10;
    t.y = 50;
    t.size = 30;
    t.text = text;
    pic.Add(t);
    return pic;
  };
  const std::string all = kLayer + " " + kDesign + " " + devanagari;
  const fs::path file = Write("text.pdf", picture::PicturePdf(page(all), ""));
  ExpectSound(file);
  EXPECT_EQ(Text(file), Squeezed(all + " "));
  const Ran info = RunTool("pdfinfo", {Q(file)});
  EXPECT_NE(info.out.find("Title:           " + all), std::string::npos) << info.out;
  const Ran fonts = RunTool("pdffonts", {Q(file)});
  EXPECT_NE(fonts.out.find("+DroidSansFallbackFull"), std::string::npos) << fonts.out;

  const QImage cjk = Render(Write("cjk.pdf", picture::PicturePdf(page("\xE6\x9D\xBF"), "")));
  const QImage none = Render(Write("none.pdf", picture::PicturePdf(page(devanagari), "")));
  const QImage latin = Render(Write("latin.pdf", picture::PicturePdf(page("\xCE\xA9"), "")));
  auto dark = [](const QImage& image) {
    int n = 0;
    for (int y = 15; y < 60; ++y) {
      for (int x = 5; x < 60; ++x) n += qGray(image.pixel(x, y)) < 100;
    }
    return n;
  };
  EXPECT_GT(dark(latin), 50);
  EXPECT_GT(dark(cjk), 50);
  EXPECT_GT(dark(none), 20) << "the missing glyph's box";
  EXPECT_NE(cjk, none);
}

// The whole report: its tables on A4 pages (a long table continues with
// its header on the next page), then the stack-up and every map.
TEST_F(PdfReaders, TheReportHoldsItsTablesThenEveryPicture) {
  testsupport::FakeServices fakes;
  RunRecord record = testsupport::RecordChain(testsupport::TestBoard(20, 3000, 5, 1, true),
                                              {true, 0.3, 0, 0}, out.FolderText(), fakes);
  record.layerNames[0] = kLayer;
  const DrillReport report = BuildDrillReport(record);
  std::size_t fileRows = 0;
  for (const ReportPair& p : report.pairs) fileRows += 1 + p.tools.size();
  ASSERT_GT(fileRows, 60u) << "the files must run over a page";
  const fs::path file = out.Dir() / "report.pdf";
  WriteReportPdf(report, record, file.string());
  ExpectSound(file);
  const Ran info = RunTool("pdfinfo", {Q(file)});
  const std::smatch pages = [&] {
    std::smatch m;
    std::regex_search(info.out, m, std::regex("Pages: +([0-9]+)"));
    return m;
  }();
  ASSERT_FALSE(pages.empty()) << info.out;
  const int count = std::stoi(pages[1]);
  const int pictures = 1 + static_cast<int>(report.pairs.size());
  ASSERT_GT(count, pictures + 1);
  const int tablePages = count - pictures;

  std::string tables;
  int fileHeaders = 0;
  for (int p = 1; p <= tablePages; ++p) {
    const std::string text = Text(file, p, true);
    EXPECT_NE(text.find("Page " + std::to_string(p)), std::string::npos) << text;
    fileHeaders +=
        text.find("Pair / tool File / size State Hits Crossings Tools") != std::string::npos;
    tables += text;
  }
  EXPECT_GE(fileHeaders, 2) << "the files' header on each page they run onto";
  for (const std::string& expected :
       {"Drill report - " + report.designName, "1 " + kLayer, std::string("over-limit"),
        "Vias times the pairs each crosses " + std::to_string(report.totals.viaCrossings),
        "Check: the files hold " +
            std::to_string(report.totals.viaCrossings - report.totals.fileHits) + " hits fewer"}) {
    EXPECT_NE(tables.find(expected), std::string::npos) << expected;
  }
  for (const ReportSpan& s : report.spans) {
    const std::string row = std::to_string(s.startLayer) + " " + std::to_string(s.endLayer) + " " +
                            std::to_string(s.vias) + " ";
    EXPECT_NE(tables.find(row), std::string::npos) << row;
  }
  EXPECT_NE(Text(file, tablePages + 1).find(Squeezed(StackupPicture(report).title)),
            std::string::npos);
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    EXPECT_NE(Text(file, tablePages + 2 + static_cast<int>(k))
                  .find(Squeezed(DrillMapPicture(report, record, k).title)),
              std::string::npos)
        << k;
  }
}

}  // namespace
}  // namespace quorvane::exporting
