// The HTML report: one well-formed, self-contained page whose tables hold
// the text report's figures, whose pictures are the report's own with ids
// that stay apart, and in which no text of the design can become markup.
// A real browser engine renders and prints it where one is installed.

#include "export/report/report_html.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <map>
#include <set>

#include "export/report/report_svg.h"
#include "tests/export/report/picture_board.h"
#include "tests/export/report/report_fixture.h"
#include "tests/export/report/svg_tree.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

using testsupport::SvgElement;

// Names as an editor may hand them over.
const std::string kDesign = "Carte <b>\"R&D\"</b> 'été' \xE2\x80\x94 \xE6\x9D\xBF";
const std::string kLayer = "Cu <script>alert(1)</script> & \"top\" Ångström";

const std::string kPrefix = "<P&'>";

class HtmlReport : public ::testing::Test {
 protected:
  void SetUp() override {
    record = testsupport::RecordChain(testsupport::PictureBoard(), {true, 0.2, 1.5, -2},
                                      out.FolderText(), fakes);
    record.designName = kDesign;
    record.layerNames[0] = kLayer;
    record.options.prefix = kPrefix;
    report = BuildDrillReport(record);
    html = ReportHtml(report, record);
    page = testsupport::ReadSvg(html);  // throws when the page is not well-formed
  }

  std::vector<std::string> TextsOf(const std::string& element) const {
    std::vector<std::string> texts;
    for (const SvgElement* e : page->All(element)) texts.push_back(e->text);
    return texts;
  }

  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  RunRecord record;
  DrillReport report;
  std::string html;
  std::unique_ptr<SvgElement> page;
};

TEST_F(HtmlReport, IsOnePageWithoutScriptsOrOutsideFiles) {
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  std::set<std::string> names;
  page->Walk([&](const SvgElement& e) {
    names.insert(e.name);
    for (const char* outside : {"src", "href", "xlink:href", "action", "data"}) {
      const std::string value = e.Attr(outside);
      if (!value.empty()) {
        EXPECT_EQ(value[0], '#') << e.name << " " << outside << "=" << value;
      }
    }
    for (const auto& [key, value] : e.attributes) EXPECT_NE(key.rfind("on", 0), 0u) << key;
  });
  for (const char* banned : {"script", "link", "img", "iframe", "object", "embed", "b"}) {
    EXPECT_EQ(names.count(banned), 0u) << banned;
  }
  for (const char* outside : {"url(", "@import", "@font-face", "http://", "https://"}) {
    std::string style;
    for (const SvgElement* s : page->All("style")) style += s->text;
    EXPECT_EQ(style.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("@media print"), std::string::npos);
}

TEST_F(HtmlReport, ShowsTheDesignsTextsAsText) {
  EXPECT_EQ(page->All("title").at(0)->text, "Drill report - " + kDesign);
  EXPECT_EQ(page->All("h1").at(0)->text, "Drill report - " + kDesign);
  const std::vector<std::string> cells = TextsOf("td");
  EXPECT_NE(std::find(cells.begin(), cells.end(), kDesign), cells.end());
  EXPECT_NE(std::find(cells.begin(), cells.end(), kLayer), cells.end());
  EXPECT_NE(std::find(cells.begin(), cells.end(), kPrefix), cells.end());
  // The stack-up names the layer too, inside its picture.
  bool inPicture = false;
  page->FindId("fig-stackup")->Walk([&](const SvgElement& e) {
    inPicture |= e.name == "text" && e.text == "1  " + kLayer.substr(0, 21) + "...";
  });
  EXPECT_TRUE(inPicture);
}

TEST_F(HtmlReport, HasTheFilesToolsAndSpansAsTables) {
  std::map<std::string, std::vector<std::string>> rows;  // class -> first cells
  for (const SvgElement* tr : page->All("tr")) {
    if (!tr->Attr("class").empty()) rows[tr->Attr("class")].push_back(tr->Child("td")->text);
  }
  std::vector<std::string> stems, tools;
  for (const ReportPair& p : report.pairs) {
    stems.push_back(p.stem);
    for (const ReportTool& t : p.tools) tools.push_back("T" + std::to_string(t.number));
  }
  EXPECT_EQ(rows["file"], stems);
  EXPECT_EQ(rows["tool"], tools);
  ASSERT_FALSE(report.omitted.empty());  // partial-only leaves the through vias out
  const std::vector<std::string> cells = TextsOf("td");
  EXPECT_NE(std::find(cells.begin(), cells.end(), "over-limit"), cells.end());
}

// The Run table tells a board maker what the text and JSON reports tell a
// script: the files' format, the attributes and the job file.
TEST_F(HtmlReport, NamesTheFormatTheAttributesAndTheJobFile) {
  // The value cell of the Run table's row named item, or "" without one.
  auto runValue = [](const SvgElement& table, const std::string& item) {
    for (const SvgElement* tr : table.All("tr")) {
      const std::vector<const SvgElement*> cells = tr->All("td");
      if (cells.size() == 2 && cells[0]->text == item) return cells[1]->text;
    }
    return std::string("");
  };
  EXPECT_EQ(runValue(*page, "Drill file format"), "3.3 metric, absolute, leading zeros omitted");
  EXPECT_EQ(runValue(*page, "File attributes"), "off");
  EXPECT_EQ(runValue(*page, "Job file"), "");

  record.options.attributes = true;
  record.options.format.units = DrillUnits::kInches;
  SetDigits(record.options.format, "2.4");
  record.options.format.zeros = DrillZeros::kTrailingOmitted;
  record.jobFile = out.FolderText() + "PViasdrill.gbrjob";
  const auto chosen = testsupport::ReadSvg(ReportHtml(BuildDrillReport(record), record));
  EXPECT_EQ(runValue(*chosen, "Drill file format"), "2.4 inch, absolute, trailing zeros omitted");
  EXPECT_EQ(runValue(*chosen, "File attributes"), "on");
  EXPECT_EQ(runValue(*chosen, "Job file"), "PViasdrill.gbrjob");
}

TEST_F(HtmlReport, HoldsEveryPictureWithACaptionAndIdsThatStayApart) {
  const auto figures = page->All("figure");
  ASSERT_EQ(figures.size(), 1 + report.pairs.size());
  std::set<std::string> ids;
  page->Walk([&](const SvgElement& e) {
    const std::string id = e.Attr("id");
    if (!id.empty()) {
      EXPECT_TRUE(ids.insert(id).second) << "id twice: " << id;
    }
  });
  for (std::size_t k = 0; k < figures.size(); ++k) {
    const SvgElement* svg = figures[k]->All("svg").at(0);
    const picture::Picture pic =
        k == 0 ? StackupPicture(report) : DrillMapPicture(report, record, k - 1);
    EXPECT_EQ(svg->Child("title")->text, pic.title);
    EXPECT_EQ(figures[k]->All("strong").at(0)->text, pic.title);
    EXPECT_EQ(svg->Attr("role"), "img");
    EXPECT_NE(page->FindId(svg->Attr("aria-describedby")), nullptr);
    // Each map's symbols are its own: every reference stays inside it.
    for (const SvgElement* use : svg->All("use")) {
      const std::string target = use->Attr("xlink:href").substr(1);
      EXPECT_NE(svg->FindId(target), nullptr) << target;
    }
  }
}

// Chromium (Debian's package) in headless mode: it must show both kinds of
// picture and print the page. Skipped where no browser is installed.
class HtmlInBrowser : public HtmlReport {
 protected:
  QString Browser() const {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
      const QString found = QStandardPaths::findExecutable(QString::fromUtf8(name));
      if (!found.isEmpty()) return found;
    }
    return {};
  }

  bool Run(const QString& browser, QStringList args) {
    args.prepend(QStringLiteral("--user-data-dir=") + QString::fromStdString(profile.path()));
    args.prepend(QStringLiteral("--disable-sync"));
    args.prepend(QStringLiteral("--disable-component-update"));
    args.prepend(QStringLiteral("--disable-background-networking"));
    args.prepend(QStringLiteral("--no-first-run"));
    args.prepend(QStringLiteral("--disable-gpu"));
    args.prepend(QStringLiteral("--headless"));
    if (geteuid() == 0) args.prepend(QStringLiteral("--no-sandbox"));
    QProcess process;
    process.start(browser, args);
    if (!process.waitForFinished(120000)) {
      process.kill();
      process.waitForFinished();
      return false;
    }
    output = process.readAllStandardOutput().toStdString();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  testsupport::TempFolder profile;
  std::string output;
};

bool Holds(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) return true;
    }
  }
  return false;
}

TEST_F(HtmlInBrowser, RendersBothPicturesAndPrints) {
  const QString browser = Browser();
  if (browser.isEmpty()) GTEST_SKIP() << "no chromium here";
  const std::filesystem::path file = out.Dir() / "report.html";
  testsupport::WriteBytes(file, html);
  const QString url = QStringLiteral("file://") + QString::fromStdString(file.string());

  ASSERT_TRUE(Run(browser, {QStringLiteral("--dump-dom"), url}));
  EXPECT_NE(output.find("<svg"), std::string::npos);
  EXPECT_NE(output.find("Cu &lt;script&gt;alert(1)&lt;/script&gt; &amp;"), std::string::npos);
  EXPECT_EQ(output.find("<script>"), std::string::npos);

  const std::filesystem::path shot = out.Dir() / "report.png";
  ASSERT_TRUE(Run(browser, {QStringLiteral("--screenshot=") + QString::fromStdString(shot.string()),
                            QStringLiteral("--window-size=1280,6000"), url}));
  const QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull());
  // The copper of the stack-up's layers and the fill of a map's frame.
  EXPECT_TRUE(Holds(image, qRgb(0xb8, 0x73, 0x33)));
  EXPECT_TRUE(Holds(image, qRgb(0xfa, 0xfa, 0xfa)));

  const std::filesystem::path pdf = out.Dir() / "report.pdf";
  ASSERT_TRUE(
      Run(browser, {QStringLiteral("--print-to-pdf=") + QString::fromStdString(pdf.string()),
                    QStringLiteral("--no-pdf-header-footer"), url}));
  const std::string printed = testsupport::ReadBytes(pdf);
  EXPECT_EQ(printed.rfind("%PDF-", 0), 0u);
  EXPECT_GT(printed.size(), 10000u);
}

}  // namespace
}  // namespace quorvane::exporting
