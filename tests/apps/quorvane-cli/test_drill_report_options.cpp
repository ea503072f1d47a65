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
#include <regex>
#include <sstream>

#include "apps/quorvane-cli/command_line.h"
#include "apps/quorvane-cli/commands.h"
#include "export/report/report_svg.h"
#include "sim/model/sim_application.h"
#include "tests/export/excellon_reader.h"
#include "tests/export/report/svg_tree.h"
#include "tests/support/fake_services.h"
#include "tests/support/file_probes.h"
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
    context.standardOutput = standardOutput;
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
  std::string standardOutput;  // the file standard output stands for, if any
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

TEST_F(DrillReportOptionsTest, MapFormatGerberWritesGerberDrawingsInPlaceOfPictures) {
  const auto maps = reports.Dir() / "maps";
  ASSERT_EQ(Drill({"--maps", maps.string(), "--map-format", "gerber"}), kExitOk)
      << stderrText.str();
  std::vector<std::string> mapNames;
  for (const auto& e : std::filesystem::directory_iterator(maps)) {
    mapNames.push_back(e.path().filename().string());
    const std::string text = testsupport::ReadBytes(e.path());
    EXPECT_TRUE(text.starts_with("G04 Drill map PVias")) << mapNames.back();
    EXPECT_NE(text.find("%TF.FileFunction,Drillmap*%"), std::string::npos);
  }
  std::sort(mapNames.begin(), mapNames.end());
  EXPECT_EQ(mapNames,
            (std::vector<std::string>{"PVias1-2-map.gbr", "PVias2-3-map.gbr", "PVias3-4-map.gbr"}));

  // svg is the default, and may be named too.
  ASSERT_EQ(Drill({"--maps", (reports.Dir() / "svg").string(), "--map-format", "svg"}), kExitOk);
  EXPECT_TRUE(std::filesystem::exists(reports.Dir() / "svg" / "PVias1-2-map.svg"));

  // dxf gives R12 drawings.
  ASSERT_EQ(Drill({"--maps", (reports.Dir() / "dxf").string(), "--map-format", "dxf"}), kExitOk);
  const std::string dxf = testsupport::ReadBytes(reports.Dir() / "dxf" / "PVias1-2-map.dxf");
  EXPECT_NE(dxf.find("9\n$ACADVER\n1\nAC1009\n"), std::string::npos);
  EXPECT_TRUE(dxf.ends_with("0\nEOF\n"));
}

// With the attributes on, the job file lists the Gerber drawings of the same
// command, from its own folder; other map forms are no drawings for the CAM.
TEST_F(DrillReportOptionsTest, TheJobFileListsTheGerberDrawingsOfTheRun) {
  const auto maps = reports.Dir() / "maps";
  ASSERT_EQ(Drill({"--attributes", "--maps", maps.string(), "--map-format", "gerber"}), kExitOk)
      << stderrText.str();
  const std::filesystem::path job = out.Dir() / "PViasdrill.gbrjob";
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromStdString(testsupport::ReadBytes(job)));
  std::vector<std::string> drawings;
  for (const QJsonValue entry : doc.object()["FilesAttributes"].toArray()) {
    if (entry["FileFunction"].toString() != "Drillmap") continue;
    drawings.push_back(entry["Path"].toString().toStdString());
    EXPECT_TRUE(std::filesystem::exists(job.parent_path() / drawings.back())) << drawings.back();
  }
  EXPECT_EQ(drawings.size(), 3u);
  ASSERT_EQ(Drill({"--attributes", "--maps", maps.string(), "--map-format", "dxf"}), kExitOk);
  EXPECT_EQ(testsupport::ReadBytes(job).find("Drillmap"), std::string::npos);
}

// PDF in each place a picture can go: the maps, the stack-up, and the whole
// report (its tables on one page here, then the stack-up and three maps).
// What the files hold is read by qpdf and poppler in the report's tests.
TEST_F(DrillReportOptionsTest, PdfMapsStackupAndReport) {
  const auto maps = reports.Dir() / "maps";
  const auto pdf = reports.Dir() / "report.pdf";
  const auto stackup = reports.Dir() / "stackup.PDF";
  ASSERT_EQ(Drill({"--maps", maps.string(), "--map-format", "pdf", "--pdf", pdf.string(),
                   "--stackup", stackup.string()}),
            kExitOk)
      << stderrText.str();
  std::vector<std::string> mapNames;
  for (const auto& e : std::filesystem::directory_iterator(maps)) {
    mapNames.push_back(e.path().filename().string());
  }
  std::sort(mapNames.begin(), mapNames.end());
  EXPECT_EQ(mapNames,
            (std::vector<std::string>{"PVias1-2-map.pdf", "PVias2-3-map.pdf", "PVias3-4-map.pdf"}));
  const std::regex pages("/Type /Pages /Kids \\[[^\\]]*\\] /Count ([0-9]+) >>");
  auto pageCount = [&](const std::filesystem::path& file) {
    const std::string bytes = testsupport::ReadBytes(file);
    EXPECT_TRUE(bytes.starts_with("%PDF-1.4\n")) << file;
    EXPECT_TRUE(bytes.ends_with("%%EOF\n")) << file;
    std::smatch m;
    return std::regex_search(bytes, m, pages) ? std::stoi(m[1]) : -1;
  };
  for (const std::string& name : mapNames) EXPECT_EQ(pageCount(maps / name), 1) << name;
  EXPECT_EQ(pageCount(stackup), 1);
  // Two pages of tables (the checks and the changes run onto the second),
  // the stack-up, the three maps.
  EXPECT_EQ(pageCount(pdf), 2 + 1 + 3);

  EXPECT_EQ(Drill({"--maps", maps.string(), "--map-format", "ps"}), kExitUsage);
  EXPECT_TRUE(stderrText.str().starts_with(
      "quorvane-cli drill: --map-format takes svg, gerber, pdf or dxf, not 'ps'\n"))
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
  ASSERT_EQ(Drill({"--stackup", png.string()},
                  [&](const exporting::picture::Picture& pic, std::string& bytes, std::string&) {
                    drawn = pic.title;
                    bytes = "png";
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

// An output that cannot be written is refused before the drill files are
// touched, with its path; an earlier run's files stay as they were.
struct RefusedOutputCase {
  const char* name;
  std::vector<std::string> args;  // "{r}" is the reports folder, "{o}" the drill folder
  const char* message;            // the same placeholders
  bool needsLinks = false;        // "{r}/link" leads to "{o}/PVias2-3.drl"
};

class RefusedOutputTest : public DrillReportOptionsTest,
                          public ::testing::WithParamInterface<RefusedOutputCase> {
 protected:
  std::string Filled(std::string text) const {
    for (const auto& [mark, folder] :
         {std::pair{"{r}", reports.path()}, std::pair{"{o}", out.path()}}) {
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
        text.replace(at, 3, folder);
      }
    }
    return text;
  }
};

TEST_P(RefusedOutputTest, BeforeAnyDrillFileIsTouched) {
  ASSERT_EQ(Drill({"--offset-x", "1"}), kExitOk) << stderrText.str();
  std::map<std::string, std::string> earlier;
  for (const auto& e : std::filesystem::directory_iterator(out.path())) {
    earlier[e.path().filename().string()] = testsupport::ReadBytes(e.path());
  }
  std::filesystem::create_directory(reports.Dir() / "folder");
  testsupport::WriteBytes(reports.Dir() / "plain", "plain");
  testsupport::WriteBytes(reports.Dir() / "kept.txt", "kept");
  std::filesystem::permissions(reports.Dir() / "kept.txt", std::filesystem::perms::owner_read);
  const bool links = testsupport::CanMakeFileLinks();
  if (links) std::filesystem::create_symlink(out.Dir() / "PVias2-3.drl", reports.Dir() / "link");
  if (GetParam().needsLinks && !links) GTEST_SKIP() << "no file links here";

  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(Filled(arg));
  editor->ResetCallCounts();
  EXPECT_EQ(Drill(args), kExitFailed);
  EXPECT_EQ(stderrText.str(), Filled(GetParam().message) + "\n");
  // Refused before the editor was locked or switched, let alone read.
  EXPECT_EQ(editor->CallCount("Application.lockserver"), 0);
  EXPECT_EQ(editor->CallCount("Document.unit"), 0);
  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(out.path())) {
    after[e.path().filename().string()] = testsupport::ReadBytes(e.path());
  }
  EXPECT_EQ(after, earlier);
  EXPECT_EQ(testsupport::ReadBytes(reports.Dir() / "plain"), "plain");
  EXPECT_EQ(testsupport::ReadBytes(reports.Dir() / "kept.txt"), "kept");
  std::vector<std::string> entries{"folder", "kept.txt", "plain"};
  if (links) entries.insert(entries.begin() + 2, "link");
  EXPECT_EQ(reports.Entries(), entries);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Outputs, RefusedOutputTest, ::testing::Values(
    RefusedOutputCase{"ReportInAMissingFolder", {"--report", "{r}/gone/r.txt"},
        "quorvane-cli drill: --report: Error 76 Path not found ('{r}/gone/r.txt')"},
    RefusedOutputCase{"ReportOntoAFolder", {"--report", "{r}/folder"},
        "quorvane-cli drill: --report: '{r}/folder' is a folder"},
    RefusedOutputCase{"ReportOntoAReadOnlyFile", {"--report", "{r}/kept.txt"},
        "quorvane-cli drill: --report: Error 70 Permission denied ('{r}/kept.txt')"},
    RefusedOutputCase{"ReportOntoADrillFile", {"--report", "{o}/PVias1-2.drl"},
        "quorvane-cli drill: --report: '{o}/PVias1-2.drl' is also one of the run's drill files"},
    RefusedOutputCase{"ReportOntoADrillFileByAnotherSpelling", {"--report", "{o}/./PVias2-3.drl"},
        "quorvane-cli drill: --report: '{o}/./PVias2-3.drl' is also one of the run's drill files"},
    // A drill file of a pair the design may have: the layer count is not
    // known before the editor is asked.
    RefusedOutputCase{"ReportOntoAFutureDrillFile", {"--report", "{o}/PVias9-10.drl"},
        "quorvane-cli drill: --report: '{o}/PVias9-10.drl' is also one of the run's drill files"},
    RefusedOutputCase{"ReportThroughALinkOntoADrillFile", {"--report", "{r}/link"},
        "quorvane-cli drill: --report: '{r}/link' is also one of the run's drill files", true},
    RefusedOutputCase{"HtmlOntoTheJobFile", {"--attributes", "--html", "{o}/PViasdrill.gbrjob"},
        "quorvane-cli drill: --html: '{o}/PViasdrill.gbrjob' is also the run's job file"},
    RefusedOutputCase{"ReportOntoTheJobFile", {"--attributes", "--report", "{o}/PViasdrill.gbrjob"},
        "quorvane-cli drill: --report: '{o}/PViasdrill.gbrjob' is also the run's job file"},
    RefusedOutputCase{"StackupOntoAMap", {"--maps", "{o}", "--stackup", "{o}/PVias1-2-map.svg"},
        "quorvane-cli drill: --stackup: '{o}/PVias1-2-map.svg' is also one of the drill maps of "
        "--maps"},
    RefusedOutputCase{"HtmlOntoAGerberMap",
        {"--maps", "{r}", "--map-format", "gerber", "--html", "{r}/PVias3-4-map.gbr"},
        "quorvane-cli drill: --html: '{r}/PVias3-4-map.gbr' is also one of the drill maps of "
        "--maps"},
    RefusedOutputCase{"StackupInAMissingFolder", {"--stackup", "{r}/gone/s.svg"},
        "quorvane-cli drill: --stackup: Error 76 Path not found ('{r}/gone/s.svg')"},
    RefusedOutputCase{"HtmlOntoADrillFile", {"--html", "{o}/PVias3-4.drl"},
        "quorvane-cli drill: --html: '{o}/PVias3-4.drl' is also one of the run's drill files"},
    RefusedOutputCase{"HtmlInAMissingFolder", {"--html", "{r}/gone/r.html"},
        "quorvane-cli drill: --html: Error 76 Path not found ('{r}/gone/r.html')"},
    RefusedOutputCase{"PdfOntoADrillFile", {"--pdf", "{o}/PVias1-2.drl"},
        "quorvane-cli drill: --pdf: '{o}/PVias1-2.drl' is also one of the run's drill files"},
    RefusedOutputCase{"PdfOntoTheHtml", {"--html", "{r}/r.pdf", "--pdf", "{r}/r.pdf"},
        "quorvane-cli drill: --pdf: '{r}/r.pdf' is also --html"},
    RefusedOutputCase{"TwoOutputsOntoOneFile", {"--report", "{r}/a.svg", "--stackup", "{r}/a.svg"},
        "quorvane-cli drill: --stackup: '{r}/a.svg' is also --report"},
    RefusedOutputCase{"MapsOntoAFile", {"--maps", "{r}/plain"},
        "quorvane-cli drill: --maps: '{r}/plain' is not a folder"},
    RefusedOutputCase{"MapsUnderAFile", {"--maps", "{r}/plain/maps"},
        "quorvane-cli drill: --maps: '{r}/plain/maps' cannot be made"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Standard output redirected into a drill file would be replaced under it:
// the captions or the JSON would land in a file no longer in the folder.
TEST_F(DrillReportOptionsTest, StandardOutputIsOneOfTheOutputs) {
  ASSERT_EQ(Drill({}), kExitOk);
  standardOutput = out.path() + "/PVias1-2.drl";
  const std::string before = testsupport::ReadBytes(standardOutput);
  editor->ResetCallCounts();
  EXPECT_EQ(Drill({"--json"}), kExitFailed);
  EXPECT_EQ(stderrText.str(), "quorvane-cli drill: standard output: '" + standardOutput +
                                  "' is also one of the run's drill files\n");
  EXPECT_EQ(editor->CallCount("Application.lockserver"), 0);
  EXPECT_EQ(testsupport::ReadBytes(standardOutput), before);
}

// A stream that takes so many bytes and then fails, as a full disk or
// /dev/full behind standard output does.
class FillingBuffer : public std::stringbuf {
 public:
  explicit FillingBuffer(std::size_t room) : room_(room) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const auto taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
    room_ -= static_cast<std::size_t>(taken);
    std::stringbuf::xsputn(s, taken);
    return taken;
  }
  int_type overflow(int_type c) override {
    if (room_ == 0) return traits_type::eof();
    --room_;
    return std::stringbuf::overflow(c);
  }

 private:
  std::size_t room_;
};

TEST_F(DrillReportOptionsTest, OutputThatIsLostExitsOneWithAMessage) {
  // Nothing taken (/dev/full), the captions cut, the JSON cut part way (a
  // disk that fills up).
  for (const auto& [room, json] :
       {std::pair{std::size_t{0}, false}, std::pair{std::size_t{20}, false},
        std::pair{std::size_t{0}, true}, std::pair{std::size_t{200}, true}}) {
    {
      SCOPED_TRACE(std::to_string(room) + (json ? " --json" : ""));
      FillingBuffer buffer(room);
      std::ostream lossy(&buffer);
      stderrText.str("");
      std::vector<std::string> words{"drill", "--folder", out.FolderText(), "--yes"};
      if (json) words.push_back("--json");
      CliContext context{host, locale, store, scratch.FolderText(), lossy, stderrText};
      EXPECT_EQ(RunCommandLine(words, context), kExitFailed);
      EXPECT_TRUE(stderrText.str().ends_with(std::string(kOutputLostText) + "\n"))
          << stderrText.str();
    }
  }
  // With room for all of it, the same run is a success.
  FillingBuffer roomy(1 << 20);
  std::ostream whole(&roomy);
  CliContext context{host, locale, store, scratch.FolderText(), whole, stderrText};
  EXPECT_EQ(RunCommandLine({"drill", "--folder", out.FolderText(), "--yes", "--json"}, context),
            kExitOk);
}

TEST_F(DrillReportOptionsTest, EveryOutputGoesIntoFoldersBeyondAscii) {
  testsupport::TempFolder place("\u00c4rger");
  const std::string maps = place.path() + "/maps \u00c4rger/";
  ASSERT_EQ(Drill({"--report", place.path() + "/Bericht \u00fc.txt", "--stackup",
                   place.path() + "/Lagen \u20ac.svg", "--maps", maps}),
            kExitOk)
      << stderrText.str();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(place.path())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bericht \u00fc.txt", "Lagen \u20ac.svg",
                                             "maps \u00c4rger"}));
  EXPECT_TRUE(std::filesystem::exists(maps + "PVias2-3-map.svg"));
}

TEST_F(DrillReportOptionsTest, AStackupOfAnotherFormIsAUsageError) {
  for (const char* name : {"s.jpg", "s", "s.svg.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Drill({"--stackup", (reports.Dir() / name).string()}), kExitUsage);
    EXPECT_TRUE(
        stderrText.str().starts_with("quorvane-cli drill: --stackup takes a .svg, .png or "
                                     ".pdf file, not '" +
                                     (reports.Dir() / name).string() + "'\n"))
        << stderrText.str();
    EXPECT_TRUE(reports.Entries().empty());
    EXPECT_TRUE(out.Entries().empty());
  }
  EXPECT_EQ(Drill({"--stackup", (reports.Dir() / "UP.SVG").string()}), kExitOk);
}

}  // namespace
}  // namespace quorvane::cli
