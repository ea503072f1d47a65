// The checks and the changes in every drill file format, through the chain
// a run takes: the files written, their hits as written, the checks of
// them, and the changes against an earlier set written in another format.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/run_checks.h"
#include "export/run_record.h"
#include "tests/export/drill_formats.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

struct Via {
  const char* name;
  std::int16_t start;
  std::int16_t end;
  double x;  // millimetres
  double y;
  double drill;
};

// Three layers, so two files. On a metric grid and on a mil grid (positions
// no millimetre file holds exactly), negative ones, one double hit, two
// holes too close, and through vias stacked over both pairs.
const std::vector<Via> kVias{
    {"M", 1, 3, 10.125, 3.3, 0.2},   {"MIL", 1, 3, 1237 * 0.0254, -53 * 0.0254, 0.3048},
    {"NEG", 1, 3, -7.5, -0.05, 0.2}, {"A", 1, 2, 5.5, 5.5, 0.15},
    {"B", 1, 2, 5.5, 5.5, 0.25},     {"C", 1, 2, 20, 20, 0.3},
    {"D", 1, 2, 20.35, 20, 0.3},
};

std::vector<LayerPair> Pairs(const std::vector<Via>& vias) {
  std::vector<LayerPair> pairs(2);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    pairs[k].Label = std::to_string(k + 1) + "-" + std::to_string(k + 2) + ":  (A --- B )";
    for (const Via& v : vias) {
      if (IsLayer(v.start, v.end, static_cast<double>(k) + 1.5)) {
        pairs[k].Hits.push_back({v.name, v.start, v.end, v.x, v.y, v.drill});
      }
    }
    pairs[k].HitCount = static_cast<std::int32_t>(pairs[k].Hits.size());
  }
  testsupport::FakeServices fakes;
  EXPECT_FALSE(testsupport::ReportsError(fakes.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fakes.services); }));
  return pairs;
}

// A set of this prefix in folder, written in format.
struct Set {
  std::vector<LayerPair> pairs;
  std::vector<std::string> names;
};

Set Write(const std::vector<Via>& vias, const std::string& folder, const DrillFormat& format) {
  Set set{Pairs(vias), {folder + "PV1-2.drl", folder + "PV2-3.drl"}};
  testsupport::FakeServices fakes;
  DrillSet files{set.pairs, set.names};
  files.format = format;
  EXPECT_EQ(WriteFiles(files, fakes.services).drillFiles, 2u);
  return set;
}

struct Checked {
  DrillChecks checks;
  SetChanges changes;
};

Checked Check(const Set& set, const std::string& folder, const DrillFormat& format) {
  testsupport::FakeServices fakes;
  Checked c;
  const std::string prefix = "PV";
  EXPECT_TRUE(CheckSet({set.pairs, set.names, format, folder, prefix}, CheckLimits{},
                       fakes.services, c.checks, c.changes));
  return c;
}

std::string Name(const DrillFormat& f) { return FormatDescription(f); }

TEST(FormatChain, TheChecksSeeEachFormatsOwnNumbers) {
  for (const DrillFormat& f : testsupport::AllDrillFormats()) {
    testsupport::TempFolder folder;
    const Set set = Write(kVias, folder.FolderText(), f);
    const std::string file12 = testsupport::ReadBytes(folder.Dir() / "PV1-2.drl");
    const DrillChecks c = Check(set, folder.FolderText(), f).checks;
    EXPECT_EQ(c.format, f) << Name(f);

    // The double hit is named by the very text of its hit lines.
    ASSERT_EQ(c.doubleHits.size(), 1u) << Name(f);
    const std::string line = WrittenCoordinate(c.doubleHits[0].x, c.doubleHits[0].y, f);
    EXPECT_EQ(line, "X" + CoordinateText(5.5, f) + "Y" + CoordinateText(5.5, f));
    EXPECT_NE(file12.find("\r\n" + line + "\r\n"), std::string::npos) << Name(f) << file12;
    EXPECT_DOUBLE_EQ(WrittenMillimetres(c.doubleHits[0].x, f), FileCoordinateMm(5.5, f));

    // The edge from the positions and the size as the file gives them: in
    // inches 20.35 mm less 20 mm is not 0.35.
    ASSERT_EQ(c.tooClose.size(), 1u) << Name(f);
    const std::string sizeText = IsDefaultFormat(f) ? "0.3" : ChosenToolSizeText(0.3, f);
    EXPECT_NE(file12.find("C" + sizeText + "\r\n"), std::string::npos) << Name(f);
    const double size = std::stod(sizeText) * (f.units == DrillUnits::kInches ? 25.4 : 1);
    const double edge = FileCoordinateMm(20.35, f) - FileCoordinateMm(20, f) - size;
    EXPECT_NEAR(c.tooClose[0].edge, edge, 1e-9) << Name(f);
    EXPECT_EQ(WrittenCoordinate(c.tooClose[0].x2, c.tooClose[0].y2, f),
              "X" + CoordinateText(20.35, f) + "Y" + CoordinateText(20, f));

    // Three through vias stacked over both pairs; the rest single.
    ASSERT_EQ(c.stacks.size(), 3u) << Name(f);
    EXPECT_EQ(c.stacks[2], 3);
    EXPECT_EQ(c.stacks[1], 3);  // the double hit's spot, and C and D
  }
}

TEST(FormatChain, AnEarlierSetInAnyFormatIsReadInItsOwnAndNothingMoved) {
  for (const DrillFormat& before : testsupport::AllDrillFormats()) {
    for (const DrillFormat& now : testsupport::AllDrillFormats()) {
      testsupport::TempFolder folder;
      const Set set = Write(kVias, folder.FolderText(), before);
      const SetChanges changes = Check(set, folder.FolderText(), now).changes;
      const std::string what = Name(before) + " then " + Name(now);
      ASSERT_TRUE(changes.earlierSet) << what;
      EXPECT_TRUE(changes.unreadable.empty()) << what;
      ASSERT_EQ(changes.files.size(), 2u) << what;
      for (std::size_t k = 0; k < 2; ++k) {
        const FileChange& fc = changes.files[k];
        EXPECT_EQ(fc.unchanged, set.pairs[k].HitCount) << what << " " << fc.file;
        EXPECT_EQ(fc.added + fc.removed + fc.resized, 0) << what << " " << fc.file;
      }
    }
  }
}

TEST(FormatChain, AMovedAndAResizedHoleAreToldInEveryPairOfFormats) {
  // M moved by 50 micrometres (more than any grid's step), MIL by one mil;
  // C drilled 0.35 instead of 0.3.
  std::vector<Via> edited = kVias;
  edited[0].x += 0.05;
  edited[1].y += 0.0254;
  edited[5].drill = 0.35;
  for (const DrillFormat& before : testsupport::AllDrillFormats()) {
    for (const DrillFormat& now : testsupport::AllDrillFormats()) {
      testsupport::TempFolder folder;
      Write(kVias, folder.FolderText(), before);
      const Set set{Pairs(edited),
                    {folder.FolderText() + "PV1-2.drl", folder.FolderText() + "PV2-3.drl"}};
      const SetChanges changes = Check(set, folder.FolderText(), now).changes;
      const std::string what = Name(before) + " then " + Name(now);
      ASSERT_EQ(changes.files.size(), 2u) << what;
      const FileChange& top = changes.files[0];
      EXPECT_EQ(top.added, 2) << what;
      EXPECT_EQ(top.removed, 2) << what;
      EXPECT_EQ(top.resized, 1) << what;
      EXPECT_EQ(top.unchanged, 4) << what;
      const FileChange& bottom = changes.files[1];
      EXPECT_EQ(bottom.added, 2) << what;
      EXPECT_EQ(bottom.removed, 2) << what;
      EXPECT_EQ(bottom.resized, 0) << what;
      EXPECT_EQ(bottom.unchanged, 1) << what;
    }
  }
}

}  // namespace
}  // namespace quorvane::exporting
