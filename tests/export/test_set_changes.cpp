/*
 * Checks how a newly written drill set is compared with the one already in the folder. Holes in
 * millimetres become a layer pair, and from that pair come both the file text and the list of hits
 * the comparison works on. The text is read back directly or from a temporary folder, so reader
 * and writer are held to each other. For a whole set, the earlier files are read first, then each
 * new file is added, and only the finish gives the changes.
 */
#include "export/pair_file_names.h"
#include "export/set_changes.h"

#include <gtest/gtest.h>

#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/file_attributes.h"
#include "export/run_record.h"
#include "tests/export/drill_formats.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

struct Hole {
  double x;  // mm
  double y;
  double drill;
};

// Every hole becomes a hit of the one pair from layer 1 to 2. The sizes are collected into the
// vector's copy, so that element is returned and not the local pair, which never receives them.
LayerPair PairOf(const std::vector<Hole>& holes) {
  LayerPair pair;
  pair.Label = "1-2:  (Top --- Bottom )";
  for (const Hole& h : holes) pair.Hits.push_back({"V", 1, 2, h.x, h.y, h.drill});
  pair.HitCount = static_cast<std::int32_t>(pair.Hits.size());
  testsupport::FakeServices fakes;
  std::vector<LayerPair> pairs{pair};
  // The collecting runs inside this check: without the call the pair would come back with no sizes
  // collected.
  EXPECT_FALSE(testsupport::ReportsError(fakes.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fakes.services); }));
  return pairs[0];
}

// The file as the writer writes it, and its hits as the checks see them.
struct Made {
  std::string text;
  WrittenFile file;
};

// Text and hits come from the same pair and format, so a difference after reading the text back
// lies in the writing or the reading. The name goes into the hits' record only; the text does not
// depend on it.
Made Make(const std::vector<Hole>& holes, const std::string& name,
          const std::string& attributeLines = {}, const DrillFormat& format = {}) {
  testsupport::FakeServices fakes;
  const LayerPair pair = PairOf(holes);
  Made made{DrillFileText(pair, fakes.services, attributeLines, format), {}};
  made.file = WrittenHitsOf(pair, ToolSizeTexts({pair}, fakes.services, format)[0], name, format);
  return made;
}

// Against the set below: (0,0) stays, (1,0) moves to (1,0.5), (2,0) goes, and (3,0) shrinks from
// 0.3 to 0.2.
const std::vector<Hole> kBefore{{0, 0, 0.2}, {1, 0, 0.2}, {2, 0, 0.2}, {3, 0, 0.3}};
// The same set edited: one via moved, one removed, one size changed.
const std::vector<Hole> kAfter{{0, 0, 0.2}, {1, 0.5, 0.2}, {3, 0, 0.2}};

// A name counts only if the prefix is followed directly by two adjacent layer numbers without
// leading zeros and then the lower-case extension, with nothing after it. An empty prefix is a
// prefix too: it takes "1-2.drl" but not "PVias1-2.drl".
TEST(SetChanges, FileNamesOfThePrefixAreExactlyItsPairFiles) {
  struct Case {
    const char* name;
    const char* prefix;
    bool ours;
  };
  // clang-format off
  const Case cases[] = {
      {"PVias1-2.drl", "PVias", true},   {"PVias10-11.drl", "PVias", true},
      {"PVias1-3.drl", "PVias", false},  {"PVias01-2.drl", "PVias", false},
      {"PVias1-2.DRL", "PVias", false},  {"Other1-2.drl", "PVias", false},
      {"PVias1-2.drl.bak", "PVias", false}, {"PViasX1-2.drl", "PVias", false},
      {"1-2.drl", "", true},             {"PVias1-2.drl", "", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(IsPrefixDrillFileName(c.name, c.prefix), c.ours) << c.name << " / " << c.prefix;
  }
}

TEST(SetChanges, OurOwnFilesReadBackAsTheHitsWrittenInEveryFormat) {
  const RunAttributes attributes{"2027-01-04T10:00:00+00:00", "board"};
  for (const DrillFormat& format : testsupport::AllDrillFormats()) {
    // Each format is tried without and with attribute lines, which must not disturb the reading.
    for (const std::string& lines : {std::string(), DrillAttributeLines(attributes, 0, 3)}) {
      // Two drill sizes give two tools, and the coordinates include zeros, negative values and
      // fractions of different length, where dropped zeros or a lost sign would show.
      const Made made = Make({{0.5, -0.25, 0.2}, {0, 0.1, 0.15}, {0.12, 0.2, 0.2}, {-12.7, 0, 0.2}},
                             "P1-2.drl", lines, format);
      const std::string what = FormatDescription(format) + "\n" + made.text;
      const std::optional<WrittenFile> read = ReadOurDrillText(made.text, "P1-2.drl");
      ASSERT_TRUE(read) << what;
      EXPECT_EQ(read->format.units, format.units) << what;
      EXPECT_EQ(read->format.decimalDigits, format.decimalDigits) << what;
      EXPECT_EQ(read->format.integerDigits, format.integerDigits) << what;
      // Asserted, not expected, since the loop below indexes both tools.
      ASSERT_EQ(read->tools.size(), 2u);
      for (std::size_t t = 0; t < 2; ++t) {
        EXPECT_EQ(read->tools[t].sizeText, made.file.tools[t].sizeText) << what;
        EXPECT_DOUBLE_EQ(read->tools[t].size, made.file.tools[t].size) << what;
      }
      ASSERT_EQ(read->hits.size(), made.file.hits.size());
      // Compared by index, so the order of the hits must survive as well as their values.
      for (std::size_t i = 0; i < read->hits.size(); ++i) {
        EXPECT_EQ(read->hits[i].x, made.file.hits[i].x) << what;
        EXPECT_EQ(read->hits[i].y, made.file.hits[i].y) << what;
        EXPECT_EQ(read->hits[i].tool, made.file.hits[i].tool) << what;
      }
    }
  }
  // Inches stay inches: 2.5 digits from the comment, a lone INCH line 2.4.
  const std::optional<WrittenFile> inch = ReadOurDrillText(
      "M48\r\n;FILE_FORMAT=2:5\r\nINCH,LZ\r\n%\r\nT1C0.008\r\nX001Y-0005\r\nM30\r\n", "x");
  ASSERT_TRUE(inch);
  // With LZ the leading zeros are kept and the missing ones belong at the end: in 2.5, X001 fills
  // up to 0010000, that is 10000 steps or 0.1 inch, and Y-0005 to -5000 steps, -0.05 inch or -1.27
  // mm.
  EXPECT_EQ(inch->hits[0].x, 10000);
  EXPECT_EQ(inch->hits[0].y, -5000);
  EXPECT_DOUBLE_EQ(inch->tools[0].size, 0.2032);
  EXPECT_DOUBLE_EQ(WrittenMillimetres(inch->hits[0].y, inch->format), -1.27);
  const std::optional<WrittenFile> plain =
      ReadOurDrillText("M48\r\nINCH,LZ\r\n%\r\nT1C0.008\r\nX001Y001\r\nM30\r\n", "x");
  ASSERT_TRUE(plain);
  // In 2.4, X001 fills up to 001000: 1000 steps, 0.1 inch, 2.54 mm.
  EXPECT_DOUBLE_EQ(WrittenMillimetres(plain->hits[0].x, plain->format), 2.54);
}

TEST(SetChanges, FilesNotInOurFormAreNotRead) {
  const char* texts[] = {
      "M48\nMETRIC,TZ\n%\nT1C0.2\nX0Y0\nM30\n",                 // LF lines
      "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.2\r\nX0Y0\r\n",            // no M30
      "M48\r\nMETRIC,TZ\r\n%\r\nX0Y0\r\nM30\r\n",               // a hit before any tool
      "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.2\r\nX00Y0\r\nM30\r\n",    // a leading zero
      "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.2\r\nG85X0Y0\r\nM30\r\n",  // a slot
      "",
      // Formats that cannot be told: no unit line, no zeros, an unknown
      // unit, a pattern that is none, a pattern and a comment that differ.
      "M48\r\n%\r\nT1C0.2\r\nX0Y0\r\nM30\r\n",
      "M48\r\nINCH\r\n%\r\nT1C0.008\r\nX1Y1\r\nM30\r\n",
      "M48\r\nMILS,TZ\r\n%\r\nT1C8\r\nX1Y1\r\nM30\r\n",
      "M48\r\nMETRIC,TZ,3.3\r\n%\r\nT1C0.2\r\nX0Y0\r\nM30\r\n",
      "M48\r\n;FILE_FORMAT=2:5\r\nMETRIC,TZ,000.000\r\n%\r\nT1C0.2\r\nX0Y0\r\nM30\r\n",
      // Numbers past what the header says: more decimals, more digits.
      "M48\r\nMETRIC,TZ,000.000\r\n%\r\nT1C0.2\r\nX0.0001Y0.000\r\nM30\r\n",
      "M48\r\nMETRIC,LZ,000.000\r\n%\r\nT1C0.2\r\nX1234567Y1\r\nM30\r\n",
  };
  // The reader gives nothing rather than guess. With a bare INCH line, for instance, X1 in 2.4
  // could mean 10 inches or 0.0001 inch, depending on which zeros were dropped.
  for (const char* text : texts) EXPECT_FALSE(ReadOurDrillText(text, "x.drl")) << text;
}

TEST(SetChanges, AnEditedFileCountsItsHitsAddedRemovedResizedAndUnchanged) {
  const FileChange change =
      CompareFiles(Make(kBefore, "P1-2.drl").file, Make(kAfter, "P1-2.drl").file);
  // Moved: one removed and one added; removed: one more removed; resized: 3,0.
  EXPECT_EQ(change.added, 1);
  EXPECT_EQ(change.removed, 2);
  // A hole at the same place with another size is one resized hit, not one removed and one added.
  EXPECT_EQ(change.resized, 1);
  EXPECT_EQ(change.unchanged, 1);

  // Hits matched one for one: a double hit that loses one of its two.
  const FileChange doubled =
      CompareFiles(Make({{0, 0, 0.2}, {0, 0, 0.2}}, "a").file, Make({{0, 0, 0.2}}, "a").file);
  EXPECT_EQ(doubled.unchanged, 1);
  EXPECT_EQ(doubled.removed, 1);
}

TEST(SetChanges, TheFolderIsReadBeforeTheSetAndAFileNotOursIsNamedAndSkipped) {
  testsupport::TempFolder folder;
  testsupport::WriteBytes(folder.Dir() / "PVias1-2.drl", Make(kBefore, "").text);
  testsupport::WriteBytes(folder.Dir() / "PVias2-3.drl", "M48\r\nINCH\r\n%\r\nM30\r\n");
  testsupport::WriteBytes(folder.Dir() / "PVias3-4.drl", Make({{5, 5, 0.3}}, "").text);
  testsupport::WriteBytes(folder.Dir() / "Other1-2.drl", "not even a drill file");

  // The earlier set is taken from the folder as it stands now. A run writes its files under the
  // same names, so reading later would compare the new set with itself.
  SetComparer comparer(ReadEarlierSet(folder.FolderText(), "PVias"));
  comparer.AddFile(Make(kAfter, "PVias1-2.drl").file);
  comparer.AddFile(Make(kAfter, "PVias2-3.drl").file);
  comparer.AddFile(Make(kAfter, "PVias4-5.drl").file);
  const SetChanges changes = comparer.Finish();
  EXPECT_TRUE(changes.earlierSet);
  ASSERT_EQ(changes.files.size(), 1u);
  EXPECT_EQ(changes.files[0].file, "PVias1-2.drl");
  EXPECT_EQ(changes.files[0].resized, 1);
  // The bare INCH line makes this file unreadable, so it is neither compared nor called new,
  // although a new file of that name was added. The file of the other prefix is not named at all.
  EXPECT_EQ(changes.unreadable, std::vector<std::string>{"PVias2-3.drl"});
  EXPECT_EQ(changes.newFiles, std::vector<std::string>{"PVias4-5.drl"});
  // Gone means in the earlier set but not added by the time of the finish.
  EXPECT_EQ(changes.goneFiles, std::vector<std::string>{"PVias3-4.drl"});
}

// The folder holds a readable drill file, but of another prefix, so it makes no earlier set.
// Without one, the added file is not listed as new either.
TEST(SetChanges, AFirstRunHasNoEarlierSet) {
  testsupport::TempFolder folder;
  testsupport::WriteBytes(folder.Dir() / "Other1-2.drl", Make(kBefore, "").text);
  SetComparer comparer(ReadEarlierSet(folder.FolderText(), "PVias"));
  comparer.AddFile(Make(kAfter, "PVias1-2.drl").file);
  const SetChanges changes = comparer.Finish();
  EXPECT_FALSE(changes.earlierSet);
  EXPECT_TRUE(changes.files.empty());
  EXPECT_TRUE(changes.newFiles.empty());
  // A folder that cannot be listed holds no earlier set either.
  EXPECT_FALSE(ReadEarlierSet(folder.path() + "/missing/", "PVias").Any());
}

}  // namespace
}  // namespace quorvane::exporting
