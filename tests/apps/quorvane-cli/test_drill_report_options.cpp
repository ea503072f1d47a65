// quorvane-cli drill with the report's options, in process: the text report,
// the pictures and the JSON say what the written files hold, and a run that
// writes nothing gives no report.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "apps/quorvane-cli/commands.h"
#include "export/report/report_svg.h"
#include "sim/model/sim_application.h"
#include "tests/export/excellon_reader.h"
#include "tests/export/report/svg_tree.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"

namespace quorvane::cli {
namespace {

class DrillReportOptionsTest : public ::testing::Test {
 protected:
  DrillReportOptionsTest() {
    editor = std::make_shared<sim::SimApplication>();
    editor->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this]() -> std::shared_ptr<host::Application> { return editor; };
  }

  int Drill(std::vector<std::string> args, exporting::PngWriter png = {}) {
    stdoutText.str("");
    stderrText.str("");
    args.insert(args.begin(), {"--folder", out.FolderText(), "--yes"});
    CliContext context{host, locale, store, scratch.FolderText(), stdoutText, stderrText};
    context.png = std::move(png);
    return RunDrillCommand(args, context);
  }

  testsupport::TempFolder boards;
  testsupport::TempFolder scratch;
  testsupport::TempFolder out;
  testsupport::TempFolder reports;
  std::shared_ptr<sim::SimApplication> editor;
  host::HostState host;
  testsupport::PointLocale locale;
  testsupport::MemoryStore store;
  std::ostringstream stdoutText;
  std::ostringstream stderrText;
};

TEST_F(DrillReportOptionsTest, ReportStackupAndMapsDescribeTheWrittenFiles) {
  const auto report = reports.Dir() / "report.txt";
  const auto stackup = reports.Dir() / "stackup.svg";
  const auto maps = reports.Dir() / "maps";
  ASSERT_EQ(
      Drill({"--report", report.string(), "--stackup", stackup.string(), "--maps", maps.string()}),
      kExitOk)
      << stderrText.str();
  EXPECT_NE(stdoutText.str().find("Completed."), std::string::npos);

  // Every file record of the text report against the file on the disk.
  std::istringstream text(testsupport::ReadBytes(report));
  std::string line;
  int files = 0;
  while (std::getline(text, line)) {
    std::istringstream words(line);
    std::string key, pair, state, name;
    std::size_t hits = 0, crossings = 0, tools = 0;
    words >> key;
    if (key != "file") continue;
    words >> pair >> state >> hits >> crossings >> tools >> name;
    const testsupport::ReadDrillFile file =
        testsupport::ReadExcellon(testsupport::ReadBytes(out.Dir() / name));
    EXPECT_EQ(state, "written");
    EXPECT_EQ(hits, file.HitCount()) << name;
    EXPECT_EQ(tools, file.tools.size()) << name;
    ++files;
  }
  EXPECT_EQ(files, 3);
  EXPECT_EQ(text.str().substr(text.str().size() - 4), "end\n");

  const auto svg = testsupport::ReadSvg(testsupport::ReadBytes(stackup));
  EXPECT_EQ(svg->All("g", "band").size(), 3u);
  EXPECT_EQ(reports.Entries(), (std::vector<std::string>{"maps", "report.txt", "stackup.svg"}));
  std::vector<std::string> mapNames;
  for (const auto& e : std::filesystem::directory_iterator(maps)) {
    mapNames.push_back(e.path().filename().string());
    EXPECT_NO_THROW(testsupport::ReadSvg(testsupport::ReadBytes(e.path())));
  }
  std::sort(mapNames.begin(), mapNames.end());
  EXPECT_EQ(mapNames,
            (std::vector<std::string>{"PVias1-2-map.svg", "PVias2-3-map.svg", "PVias3-4-map.svg"}));
}

TEST_F(DrillReportOptionsTest, HtmlWritesOnePageWithEveryPicture) {
  const auto html = reports.Dir() / "report.html";
  ASSERT_EQ(Drill({"--html", html.string()}), kExitOk) << stderrText.str();
  EXPECT_EQ(reports.Entries(), std::vector<std::string>{"report.html"});
  const auto page = testsupport::ReadSvg(testsupport::ReadBytes(html));
  EXPECT_EQ(page->All("svg").size(), 1u + 3u);
  EXPECT_EQ(page->All("tr", "file").size(), 3u);

  // A file that cannot be written fails the run's report, not the run.
  EXPECT_EQ(Drill({"--html", (reports.Dir() / "missing" / "r.html").string()}), kExitFailed);
  EXPECT_NE(stderrText.str().find("quorvane-cli drill: --html: Error 76"), std::string::npos)
      << stderrText.str();
}

TEST_F(DrillReportOptionsTest, JsonTakesThePlaceOfTheCaptions) {
  ASSERT_EQ(Drill({"--json"}), kExitOk) << stderrText.str();
  QJsonParseError error;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromStdString(stdoutText.str()), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << stdoutText.str();
  const QJsonArray files = doc.object()["files"].toArray();
  ASSERT_EQ(files.size(), 3);
  for (const QJsonValue& f : files) {
    const testsupport::ReadDrillFile file = testsupport::ReadExcellon(
        testsupport::ReadBytes(out.Dir() / f.toObject()["name"].toString().toStdString()));
    EXPECT_EQ(f.toObject()["hits"].toInteger(), static_cast<qint64>(file.HitCount()));
  }
  EXPECT_EQ(doc.object()["design"].toString(), "small.asc");
  EXPECT_EQ(stderrText.str(), "Completed. See the *.drl files in the design file's location.\n");
}

TEST_F(DrillReportOptionsTest, PngGoesThroughThePlatformsWriter) {
  const auto png = reports.Dir() / "stack.png";
  std::string drawn;
  ASSERT_EQ(
      Drill({"--stackup", png.string()},
            [&](const exporting::picture::Picture& pic, const std::string& path, std::string&) {
              drawn = pic.title;
              testsupport::WriteBytes(path, "png");
              return true;
            }),
      kExitOk);
  EXPECT_EQ(drawn.rfind("Stack-up of ", 0), 0u);
  EXPECT_EQ(testsupport::ReadBytes(png), "png");

  // Without one the picture fails alone: the text report is still written.
  const auto report = reports.Dir() / "r.txt";
  EXPECT_EQ(
      Drill({"--stackup", (reports.Dir() / "other.png").string(), "--report", report.string()}),
      kExitFailed);
  EXPECT_TRUE(std::filesystem::exists(report));
  EXPECT_FALSE(std::filesystem::exists(reports.Dir() / "other.png"));
  EXPECT_NE(stderrText.str().find("quorvane-cli drill: --stackup: Error 5 "), std::string::npos)
      << stderrText.str();
}

TEST_F(DrillReportOptionsTest, ARunThatWritesNothingGivesNoReport) {
  const auto report = reports.Dir() / "report.txt";
  EXPECT_EQ(Drill({"--max", "abc", "--report", report.string(), "--json"}), kExitFailed);
  EXPECT_FALSE(std::filesystem::exists(report));
  EXPECT_EQ(stdoutText.str(), "");
  EXPECT_EQ(stderrText.str(),
            "The value for 'Partial vias less than' must be numeric.\n"
            "quorvane-cli drill: no report: the run wrote no drill files\n");
}

}  // namespace
}  // namespace quorvane::cli
