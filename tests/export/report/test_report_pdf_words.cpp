// The whole-report PDF says what the HTML page says, read back by poppler:
// every heading, sentence and table row of the page's sections, in the
// page's order, whatever the drill format, for a check only, with the
// attributes and their job file; and the facts a board maker looks for in
// either form are named outright, the stack-up's file states among them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/report/report_files.h"
#include "export/report/report_html.h"
#include "export/report/report_svg.h"
#include "tests/export/report/pdf_readers.h"
#include "tests/export/report/picture_board.h"
#include "tests/export/report/report_fixture.h"
#include "tests/export/report/svg_tree.h"
#include "tests/export/run_test_support.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;
using testsupport::Squeezed;
using testsupport::SvgElement;

// The page's title and sections before its pictures as lines of reading
// text: each heading, each paragraph, each table row with its cells' texts
// in turn.
std::vector<std::string> HtmlLines(const std::string& html) {
  std::vector<std::string> lines;
  bool pictures = false;
  testsupport::ReadSvg(html)->Walk([&](const SvgElement& e) {
    pictures |= e.name == "h2" && e.Attr("id") == "stackup";
    if (pictures) return;
    if (e.name == "h1" || e.name == "h2" || e.name == "p") lines.push_back(Squeezed(e.text));
    if (e.name != "tr") return;
    std::string row;
    for (const auto& cell : e.children) {
      if (cell->text.empty()) continue;
      row += (row.empty() ? "" : " ") + cell->text;
    }
    lines.push_back(Squeezed(row));
  });
  return lines;
}

// The texts of the page's pictures, each as one line.
std::vector<std::string> PictureLines(const std::string& html) {
  std::vector<std::string> lines;
  testsupport::ReadSvg(html)->Walk([&](const SvgElement& e) {
    if (e.name == "text") lines.push_back(Squeezed(e.text));
  });
  return lines;
}

struct Case {
  const char* name;
  testsupport::ChainOptions options;
  std::vector<std::string> said;    // lines of both forms
  std::vector<std::string> unsaid;  // in neither, pictures included
  std::string unit;                 // of the tools' sizes
  std::string state;                // of every pair's file
  std::string band;                 // after each file's name in the stack-up; "" its hits
};

DrillFormat Inch24TrailingOmitted() {
  DrillFormat f;
  f.units = DrillUnits::kInches;
  SetDigits(f, "2.4");
  f.zeros = DrillZeros::kTrailingOmitted;
  return f;
}

// clang-format off
const Case kCases[] = {
    {"DefaultFormat", {true, 0.2, 1.5, -2},
     {"Drill file format 3.3 metric, absolute, leading zeros omitted", "File attributes off"},
     {"Job file", "Check only", "check only"}, "mm", "written", ""},
    {"InchFormat", {true, 0.2, 1.5, -2, Inch24TrailingOmitted()},
     {"Drill file format 2.4 inch, absolute, trailing zeros omitted"}, {}, "in", "written", ""},
    {"CheckOnly", {true, 0.2, 1.5, -2, {}, false, true},
     {"Drill file format 3.3 metric, absolute, leading zeros omitted", "File attributes off",
      "Check only on"},
     {"not written", "Job file"}, "mm", "check only", "(check only)"},
    {"AttributesWithJobFile", {true, 0.2, 1.5, -2, {}, true},
     {"File attributes on", "Job file PViasdrill.gbrjob"}, {}, "mm", "written", ""},
};
// clang-format on

bool AnyHolds(const std::vector<std::string>& lines, const std::string& words) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(words) != std::string::npos;
  });
}

// Each line of the page in the PDF's text, in the page's order.
void ExpectLineForLine(const std::vector<std::string>& html, const std::string& pdf) {
  std::size_t at = 0;
  for (const std::string& line : html) {
    const std::size_t found = pdf.find(line, at);
    EXPECT_NE(found, std::string::npos) << "PDF, after what came before: " << line;
    if (found != std::string::npos) at = found + line.size();
  }
}

class PdfReport : public testsupport::PdfReaders {
 protected:
  // The text of the pages before the pictures, whose own words (the same
  // in both forms) are not the tables'.
  std::string TablesText(const fs::path& file, const DrillReport& report) {
    const std::string text = Text(file, 0, true);
    const std::size_t pictures = text.find(Squeezed(StackupPicture(report).title));
    EXPECT_NE(pictures, std::string::npos) << text;
    return text.substr(0, pictures);
  }
};

class PdfSaysWhatHtmlSays : public PdfReport, public ::testing::WithParamInterface<Case> {};

TEST_P(PdfSaysWhatHtmlSays, LineForLine) {
  const Case& c = GetParam();
  testsupport::FakeServices fakes;
  const RunRecord record =
      testsupport::RecordChain(testsupport::PictureBoard(), c.options, out.FolderText(), fakes);
  const DrillReport report = BuildDrillReport(record);
  const fs::path file = out.Dir() / "report.pdf";
  WriteReportPdf(report, record, file.string());
  ExpectSound(file);
  const std::string pdf = TablesText(file, report);
  const std::vector<std::string> html = HtmlLines(ReportHtml(report, record));

  std::vector<std::string> said = c.said;
  for (const ReportPair& p : report.pairs) {
    said.push_back(p.stem + " " + p.fileName + " " + c.state);
    for (const ReportTool& t : p.tools) {
      said.push_back("T" + std::to_string(t.number) + " " + t.sizeText + " " + c.unit + " " +
                     std::to_string(t.hits));
    }
  }
  ASSERT_GT(said.size(), c.said.size() + report.pairs.size()) << "a pair with tools";
  for (const std::string& line : said) {
    EXPECT_TRUE(AnyHolds(html, line)) << "HTML: " << line;
    EXPECT_NE(pdf.find(line), std::string::npos) << "PDF: " << line;
  }
  ExpectLineForLine(html, pdf);

  // The stack-up, the same picture in both forms, names each file's state
  // as the Files table does.
  const std::string page = ReportHtml(report, record);
  const std::vector<std::string> pictures = PictureLines(page);
  const std::string wholePdf = Text(file, 0, true);
  for (const ReportPair& p : report.pairs) {
    const std::string band =
        p.fileName + " " +
        (c.band.empty() ? std::to_string(p.hits) + (p.hits == 1 ? " hit" : " hits") : c.band);
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), band), pictures.end())
        << "HTML stack-up: " << band;
    EXPECT_NE(wholePdf.find(band), std::string::npos) << "PDF stack-up: " << band;
  }
  for (const std::string& words : c.unsaid) {
    EXPECT_FALSE(AnyHolds(html, words)) << "HTML: " << words;
    EXPECT_FALSE(AnyHolds(pictures, words)) << "HTML pictures: " << words;
    EXPECT_EQ(wholePdf.find(words), std::string::npos) << "PDF: " << words;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, PdfSaysWhatHtmlSays, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// The checks' findings, numbered as the maps' rings, and the changes; a
// title too long for one line is wrapped, not cut.
TEST_F(PdfReport, ChecksAndChangesReadAsInTheHtml) {
  // Mils: two via types stacked at one spot share pair 2-3; two 8 mil
  // drills 4 mil apart overlap in pair 1-2.
  const sim::Board board = testsupport::MakeBoard(
      4, {{1, 3, 4, 1000, 1000}, {2, 4, 6, 1000, 1000}, {1, 2, 8, 0, 0}, {1, 2, 8, 4, 0}});
  testsupport::FakeServices fakes;
  RunRecord record = testsupport::RecordChain(board, {}, out.FolderText(), fakes);
  record.designName =
      "Carte de contr\xC3\xB4le du banc d'essai, r\xC3\xA9vision C, pour la production";
  const DrillReport report = BuildDrillReport(record);
  const fs::path file = out.Dir() / "report.pdf";
  WriteReportPdf(report, record, file.string());
  ExpectSound(file);
  const std::string pdf = TablesText(file, report);
  const std::vector<std::string> html = HtmlLines(ReportHtml(report, record));
  for (const std::string line :
       {"Minimum hole spacing 0.15 mm, stacks named above none. Each finding is ringed on the "
        "drill maps.",
        "# Check File Coordinate Detail", "1 double-hit PVias2-3.drl X25400Y25400 T1,T2 (V0,V1)",
        "2 too-close PVias1-2.drl X0Y0 X101Y0 edge -0.102 mm, T2,T2",
        "There was no earlier set of this prefix in the folder."}) {
    EXPECT_TRUE(AnyHolds(html, line)) << "HTML: " << line;
    EXPECT_NE(pdf.find(line), std::string::npos) << "PDF: " << line << " in " << pdf;
  }
  ExpectLineForLine(html, pdf);
}

}  // namespace
}  // namespace quorvane::exporting
