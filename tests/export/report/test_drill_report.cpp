// The report against what the written files hold (read back with our own
// reader) and against the board's own vias, on a table of boards; and the
// text and JSON forms read back into the same figures.

#include "export/report/drill_report.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <filesystem>

#include "export/report/picture_svg.h"
#include "export/report/report_files.h"
#include "export/report/report_svg.h"
#include "export/report/report_text.h"
#include "host/failure.h"
#include "settings/keys.h"
#include "tests/export/excellon_reader.h"
#include "tests/export/report/report_fixture.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

using testsupport::ChainOptions;

struct BoardCase {
  const char* name;
  std::int32_t layers;
  std::int32_t vias;
  std::uint64_t seed;
  ChainOptions options;
  std::size_t zeroDrill;
  bool upsideDown;
};

void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const BoardCase kBoards[] = {
    {"two_layers",             2,   60, 3, {false, 0,    0,    0},  0, false},
    {"four_partial_offsets",   4,  300, 5, {true,  0.2,  1.5, -2},  0, true},
    {"twelve_drill_zero",     12,  800, 7, {false, 0,    0,    0},  2, true},
    {"twelve_partial_zero",   12,  800, 7, {true,  0.15, -3,  12.25}, 1, false},
    {"thirty_two_all",        32, 3000, 9, {true,  0.3,  0.5, -0.5}, 3, true},
};
// clang-format on

// Shell-style words: blanks apart, double quotes with \" and \\ inside.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        word += line[i++];
      }
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ') word += line[i++];
    }
    words.push_back(word);
  }
  return words;
}

// Every record of the text report under its keyword, comments and blank
// lines left out.
std::multimap<std::string, std::vector<std::string>> Records(const std::string& text) {
  std::multimap<std::string, std::vector<std::string>> records;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> words = Words(line);
    const std::string key = words.front();
    words.erase(words.begin());
    records.emplace(key, words);
  }
  return records;
}

std::vector<std::vector<std::string>> All(
    const std::multimap<std::string, std::vector<std::string>>& records, const std::string& key) {
  std::vector<std::vector<std::string>> rows;
  const auto [from, to] = records.equal_range(key);
  for (auto it = from; it != to; ++it) rows.push_back(it->second);
  return rows;
}

class DrillReportBoards : public ::testing::TestWithParam<BoardCase> {
 protected:
  void SetUp() override {
    const BoardCase& c = GetParam();
    board = testsupport::TestBoard(c.layers, c.vias, c.seed, c.zeroDrill, c.upsideDown);
    record = testsupport::RecordChain(board, c.options, out.FolderText(), fakes);
    report = BuildDrillReport(record);
  }

  testsupport::ReadDrillFile FileOf(const ReportPair& pair) const {
    return testsupport::ReadExcellon(testsupport::ReadBytes(out.Dir() / pair.fileName));
  }

  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  sim::Board board;
  RunRecord record;
  DrillReport report;
};

TEST_P(DrillReportBoards, TheRunRecordsItsDesignOptionsAndLayers) {
  const BoardCase& c = GetParam();
  EXPECT_EQ(report.designName, "board.pcb");
  EXPECT_EQ(report.designFolder, "/jobs/");
  std::vector<std::string> layers;
  for (std::int32_t n = 1; n <= c.layers; ++n) layers.push_back(sim::LayerNameOf(board, n));
  EXPECT_EQ(report.layerNames, layers);
  EXPECT_EQ(report.options.exportFolder, out.FolderText());
  EXPECT_EQ(report.options.prefix, "PVias");
  EXPECT_EQ(report.options.partialOnly, c.options.partialOnly);
  EXPECT_EQ(report.options.sizeLimit, c.options.limit);
  EXPECT_EQ(report.options.offsetX, c.options.offsetX);
  EXPECT_EQ(report.options.offsetY, c.options.offsetY);
  EXPECT_EQ(report.viasRead, static_cast<std::int64_t>(board.vias.size()));
  EXPECT_EQ(record.filesWritten, record.pairs.size());
  // Started within the last minute: the run's own clock, not a fixed date.
  const auto age = std::chrono::system_clock::now() - record.startedAt;
  EXPECT_TRUE(age >= std::chrono::seconds(0) && age < std::chrono::minutes(1));
}

TEST_P(DrillReportBoards, FilesHoldWhatTheReportSays) {
  ASSERT_EQ(report.pairs.size(), static_cast<std::size_t>(GetParam().layers - 1));
  std::int64_t fileHits = 0;
  for (const ReportPair& pair : report.pairs) {
    SCOPED_TRACE(pair.fileName);
    EXPECT_EQ(pair.fileName, "PVias" + pair.stem + ".drl");
    EXPECT_TRUE(pair.written);
    EXPECT_EQ(pair.topName, sim::LayerNameOf(board, pair.topLayer));
    EXPECT_EQ(pair.bottomName, sim::LayerNameOf(board, pair.bottomLayer));
    const testsupport::ReadDrillFile file = FileOf(pair);
    ASSERT_EQ(file.tools.size(), pair.tools.size());
    for (std::size_t j = 0; j < file.tools.size(); ++j) {
      EXPECT_EQ(file.tools[j].number, pair.tools[j].number);
      EXPECT_EQ(file.tools[j].sizeText, pair.tools[j].sizeText);
      EXPECT_EQ(static_cast<std::int64_t>(file.tools[j].hits.size()), pair.tools[j].hits);
    }
    EXPECT_EQ(static_cast<std::int64_t>(file.HitCount()), pair.hits);
    fileHits += static_cast<std::int64_t>(file.HitCount());
  }
  EXPECT_EQ(report.totals.fileHits, fileHits);
}

TEST_P(DrillReportBoards, SpansOmissionsAndTotalsMatchTheBoard) {
  const testsupport::BoardFacts facts = testsupport::FactsOf(board, GetParam().options);
  std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> spans;
  for (const ReportSpan& s : report.spans) {
    spans[{s.startLayer, s.endLayer}] = s.vias;
    std::vector<std::int32_t> expected;
    for (std::int32_t k = s.startLayer - 1; k <= s.endLayer - 2; ++k) expected.push_back(k);
    EXPECT_EQ(s.pairs, expected) << s.startLayer << "-" << s.endLayer;
  }
  EXPECT_EQ(spans, facts.spans);

  std::map<OmitReason, std::int64_t> omitted;
  for (const ReportOmission& m : report.omitted) omitted[m.reason] = m.vias;
  std::map<OmitReason, std::int64_t> expected;
  if (facts.noDrill) expected[OmitReason::kNoDrill] = facts.noDrill;
  if (facts.overLimit) expected[OmitReason::kOverLimit] = facts.overLimit;
  if (facts.inNoPair) expected[OmitReason::kInNoPair] = facts.inNoPair;
  EXPECT_EQ(omitted, expected);

  EXPECT_EQ(report.totals.viaCrossings, facts.crossings);
  std::int64_t omittedHits = 0;
  for (const ReportOmission& m : report.omitted) omittedHits += m.hits;
  // Every crossing is either a hit of a file or counted as left out.
  EXPECT_EQ(report.totals.fileHits + omittedHits, report.totals.viaCrossings);
  EXPECT_EQ(report.totals.agree, omittedHits == 0);
}

TEST_P(DrillReportBoards, TextReportReadsBackIntoTheFiguresOfTheFiles) {
  const auto records = Records(ReportText(report));
  ASSERT_EQ(All(records, "end").size(), 1u);
  EXPECT_EQ(All(records, "layers").at(0).at(0), std::to_string(GetParam().layers));
  const auto files = All(records, "file");
  const auto tools = All(records, "tool");
  ASSERT_EQ(files.size(), report.pairs.size());
  std::size_t toolRow = 0;
  for (const auto& row : files) {
    // pair state hits crossings tools name top bottom
    ASSERT_EQ(row.size(), 8u);
    const testsupport::ReadDrillFile file =
        testsupport::ReadExcellon(testsupport::ReadBytes(out.Dir() / row[5]));
    EXPECT_EQ(row[1], "written");
    EXPECT_EQ(row[2], std::to_string(file.HitCount()));
    EXPECT_EQ(row[4], std::to_string(file.tools.size()));
    for (const testsupport::ReadTool& t : file.tools) {
      ASSERT_LT(toolRow, tools.size());
      EXPECT_EQ(tools[toolRow],
                (std::vector<std::string>{row[0], "T" + std::to_string(t.number), t.sizeText,
                                          std::to_string(t.hits.size())}));
      ++toolRow;
    }
  }
  EXPECT_EQ(toolRow, tools.size());
  EXPECT_EQ(All(records, "span").size(), report.spans.size());
  EXPECT_EQ(All(records, "check").at(0).at(0), report.totals.agree ? "agree" : "differ");
}

TEST_P(DrillReportBoards, JsonReportReadsBackIntoTheFiguresOfTheFiles) {
  const std::string json = ReportJson(report);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonArray files = doc.object()["files"].toArray();
  ASSERT_EQ(static_cast<std::size_t>(files.size()), report.pairs.size());
  for (const QJsonValue& value : files) {
    const QJsonObject f = value.toObject();
    const testsupport::ReadDrillFile file = testsupport::ReadExcellon(
        testsupport::ReadBytes(out.Dir() / f["name"].toString().toStdString()));
    EXPECT_EQ(f["hits"].toInteger(), static_cast<qint64>(file.HitCount()));
    const QJsonArray tools = f["tools"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(tools.size()), file.tools.size());
    for (qsizetype j = 0; j < tools.size(); ++j) {
      const QJsonObject t = tools[j].toObject();
      EXPECT_EQ(t["number"].toInt(), file.tools[j].number);
      EXPECT_EQ(t["size"].toString().toStdString(), file.tools[j].sizeText);
      EXPECT_EQ(t["hits"].toInteger(), static_cast<qint64>(file.tools[j].hits.size()));
    }
  }
  const QJsonObject totals = doc.object()["totals"].toObject();
  EXPECT_EQ(totals["fileHits"].toInteger(), report.totals.fileHits);
  EXPECT_EQ(totals["viaCrossings"].toInteger(), report.totals.viaCrossings);
  EXPECT_EQ(doc.object()["spans"].toArray().size(), static_cast<qsizetype>(report.spans.size()));
}

// The whole run in process on a four-layer board of 30 vias, exporting PVias
// files into out with the size limit as typed; what it did goes to record.
RunOutcome RunRecording(const testsupport::TempFolder& out, const std::string& sizeLimit,
                        RunRecord& record) {
  testsupport::FakeServices fakes;
  fakes.store.values[settings::keys::kFNprefix] = "PVias";
  auto sim = std::make_shared<sim::SimApplication>();
  sim->OpenBoard(testsupport::TestBoard(4, 30, 1, 0, false), "/jobs/board.pcb");
  host::HostState host;
  host.attach = [sim] { return std::shared_ptr<host::Application>(sim); };
  testsupport::TempFolder scratch;
  std::string exportFolder;
  std::int32_t viaCount = 0;
  RunContext context{host, fakes.services, scratch.FolderText(), exportFolder, viaCount};
  context.record = &record;
  RunInputs inputs{out.FolderText(), false, sizeLimit, "0", "0", "PVias"};
  exporting::NullRunView view;
  return cmdRun(context, inputs, view);
}

// A run that ends before it writes leaves no record to report on.
TEST(DrillReport, ARunThatWritesNothingLeavesTheRecordEmpty) {
  testsupport::TempFolder out;
  RunRecord record;
  record.designName = "left over from an earlier run";
  EXPECT_EQ(RunRecording(out, "abc", record), RunOutcome::kEnded);
  EXPECT_TRUE(record.pairs.empty());
  EXPECT_TRUE(record.designName.empty());
  EXPECT_TRUE(out.Entries().empty());
}

// Files of a design that had more layers are named in the report, as the
// run names them in its message.
TEST(DrillReport, NamesTheStaleFilesOfTheFolder) {
  testsupport::TempFolder out;
  testsupport::WriteBytes(out.Dir() / "PVias4-5.drl", "M48\r\nM30\r\n");
  testsupport::WriteBytes(out.Dir() / "PVias11-12.drl", "M48\r\nM30\r\n");
  testsupport::WriteBytes(out.Dir() / "Other1-2.drl", "M48\r\nM30\r\n");
  RunRecord record;
  EXPECT_EQ(RunRecording(out, "0", record), RunOutcome::kCompleted);
  const std::vector<std::string> stale{"PVias11-12.drl", "PVias4-5.drl"};
  EXPECT_EQ(record.staleFiles, stale);
  const DrillReport report = BuildDrillReport(record);
  const auto rows = All(Records(ReportText(report)), "stale");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at(0), stale[0]);
  EXPECT_EQ(rows[1].at(0), stale[1]);
}

// A record as the run leaves it after the writer stopped at pair 1.
TEST(DrillReport, FilesTheWriterDidNotReachAreMarkedAndNotCounted) {
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  RunRecord record = testsupport::RecordChain(testsupport::TestBoard(4, 80, 4, 0, false), {},
                                              out.FolderText(), fakes);
  record.filesWritten = 1;
  const DrillReport report = BuildDrillReport(record);
  EXPECT_TRUE(report.pairs[0].written);
  EXPECT_FALSE(report.pairs[1].written);
  EXPECT_FALSE(report.pairs[2].written);
  EXPECT_EQ(report.totals.fileHits, report.pairs[0].hits);
  EXPECT_FALSE(report.totals.agree);
  const auto records = Records(ReportText(report));
  const auto files = All(records, "file");
  EXPECT_EQ(files[1][1], "not-written");
  EXPECT_EQ(All(records, "check").at(0),
            (std::vector<std::string>{
                "differ", std::to_string(report.totals.viaCrossings - report.pairs[0].hits)}));
}

// Names as an editor may hand them over come back from the text report by
// shell-style word splitting, and from the JSON, as written.
TEST(DrillReport, NamesOfAnyKindReadBackFromTextAndJson) {
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  RunRecord record = testsupport::RecordChain(testsupport::TestBoard(3, 20, 4, 0, false), {},
                                              out.FolderText(), fakes);
  const std::vector<std::string> names = {"Top layer", "say \"in\" #2 \\ 'x'", ""};
  record.layerNames = names;
  record.designName = "caf\xc3\xa9\tboard\xff.pcb";
  record.staleFiles = {"PVias 9-10.drl"};
  const DrillReport report = BuildDrillReport(record);

  const auto records = Records(ReportText(report));
  const auto layers = All(records, "layer");
  ASSERT_EQ(layers.size(), 3u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(layers[i], (std::vector<std::string>{std::to_string(i + 1), names[i]}));
  }
  EXPECT_EQ(All(records, "design").at(0).at(0), "caf\xc3\xa9\tboard\xef\xbf\xbd.pcb");
  EXPECT_EQ(All(records, "stale").at(0).at(0), "PVias 9-10.drl");
  EXPECT_EQ(All(records, "file").at(0).at(6), "Top layer");

  QJsonParseError error;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromStdString(ReportJson(report)), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError);
  EXPECT_EQ(doc.object()["layers"].toArray()[1].toObject()["name"].toString().toStdString(),
            names[1]);
  EXPECT_EQ(doc.object()["design"].toString().toStdString(), "caf\xc3\xa9\tboard\xef\xbf\xbd.pcb");
}

// The names come back from the labels the table was built with, also when
// a name holds the labels' own " --- ".
TEST(LayerNamesFromLabels, RecoversTheNamesTheTableWasBuiltWith) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> expected;  // empty: names
  };
  // clang-format off
  const Case cases[] = {
      {{"Top", "Inner1", "Inner2", "Bottom"}, {}},
      {{"Top", "a --- b", "Inner 2 ", "x ---", "--- y", ""}, {}},
      {{"A --- B", "C", "D"}, {}},  // the first split fails at the next label
      {{"A --- B", "C"}, {"A", "B --- C"}},  // one label cannot tell; the first split holds
      {{"L1", "L2"}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    sim::Board board;
    board.units = sim::FileUnits::Metric;
    board.maximumLayer = static_cast<std::int32_t>(c.names.size());
    for (std::size_t n = 0; n < c.names.size(); ++n) {
      board.layerNames[static_cast<std::int32_t>(n + 1)] = c.names[n];
    }
    sim::SimApplication sim;
    sim.OpenBoard(board, "/jobs/b.pcb");
    testsupport::FakeServices fakes;
    const std::vector<LayerPair> pairs = BuildLayerPairs(*sim.ActiveDocument(), 0, 0, {});
    std::vector<std::string> expected = c.expected.empty() ? c.names : c.expected;
    // The stand-in names a layer without a name of its own.
    for (std::size_t n = 0; n < expected.size(); ++n) {
      if (expected[n].empty())
        expected[n] = sim::LayerNameOf(board, static_cast<std::int32_t>(n + 1));
    }
    EXPECT_EQ(LayerNamesFromLabels(pairs), expected) << pairs.front().Label;
  }
  std::vector<LayerPair> broken(2);
  broken[0].Label = "1-2:  (Top --- Inner1 )";
  broken[1].Label = "2-3: Inner1 - Bottom";
  EXPECT_EQ(LayerNamesFromLabels(broken), std::vector<std::string>(3));
}

TEST(ReportFiles, PicturesGoWhereAskedAndPngNeedsTheWriter) {
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  const RunRecord record = testsupport::RecordChain(testsupport::TestBoard(4, 50, 2, 0, false), {},
                                                    out.FolderText(), fakes);
  const DrillReport report = BuildDrillReport(record);

  std::vector<std::pair<std::string, std::string>> pngs;
  const PngWriter png = [&](const picture::Picture& pic, std::string& bytes, std::string&) {
    pngs.emplace_back(picture::SvgText(pic), "png " + std::to_string(pngs.size()));
    bytes = pngs.back().second;
    return true;
  };
  WriteStackup(report, (out.Dir() / "stack.svg").string(), png);
  EXPECT_EQ(testsupport::ReadBytes(out.Dir() / "stack.svg"), StackupSvg(report));
  EXPECT_TRUE(pngs.empty());
  WriteStackup(report, (out.Dir() / "stack.PNG").string(), png);
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_EQ(pngs[0].first, StackupSvg(report));
  EXPECT_EQ(testsupport::ReadBytes(out.Dir() / "stack.PNG"), "png 0");

  try {
    WriteStackup(report, (out.Dir() / "other.png").string(), nullptr);
    ADD_FAILURE() << "a PNG without a writer was accepted";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 5);
  }
  EXPECT_FALSE(std::filesystem::exists(out.Dir() / "other.png"));

  const std::vector<std::string> maps =
      WriteDrillMaps(report, record, (out.Dir() / "maps" / "new").string());
  ASSERT_EQ(maps.size(), 3u);
  EXPECT_EQ(maps[2], (out.Dir() / "maps" / "new" / "PVias3-4-map.svg").string());
  EXPECT_EQ(testsupport::ReadBytes(maps[2]), DrillMapSvg(report, record, 2));
}

INSTANTIATE_TEST_SUITE_P(Boards, DrillReportBoards, ::testing::ValuesIn(kBoards),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::exporting
