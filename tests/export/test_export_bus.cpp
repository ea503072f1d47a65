// The drill export core against a real layout-sim on the suite's private
// bus: the small known board is read over the bus and its drill files must
// equal the expected files byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/layer_pairs.h"
#include "platform/dbus/editor.h"
#include "settings/keys.h"
#include "tests/support/control_client.h"
#include "tests/support/fake_services.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

fs::path ExpectedFolder() {
  const char* source = std::getenv("QUORVANE_SOURCE_DIR");
  return fs::path(source ? source : ".") / "tests/export/data/small-board";
}

TEST(ExportOverTheBus, SmallBoardGivesTheExpectedDrillFiles) {
  testsupport::TempFolder boards;
  testsupport::SimProcess sim({.board = testsupport::WriteSmallBoard(boards)});
  const std::shared_ptr<host::Application> editor = platform::AttachDbusEditor();
  testsupport::ControlClient control;

  testsupport::TempFolder out;
  testsupport::FakeServices fake;
  fake.store.values[settings::keys::kFNprefix] = "PVias";
  std::vector<std::string> captions;

  editor->lockserver();
  const std::shared_ptr<host::Design> design = editor->ActiveDocument();
  const std::int16_t unit = design->unit();
  design->setUnit(host::units::kMillimetres);
  control.ResetCallCounts();
  std::vector<LayerPair> pairs =
      BuildLayerPairs(*design, 0, 0, {[&](const std::string& c) { captions.push_back(c); }});
  const auto counts = control.CallCounts();
  std::vector<std::string> names;
  ASSERT_TRUE(GenerateFilenames(pairs, out.FolderText(), "PVias", fake.services, names));
  design->setUnit(unit);
  editor->unlockserver();
  ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                         [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
  ASSERT_FALSE(testsupport::ReportsError(fake.messages, [&] {
    WriteFiles({pairs, names}, fake.services);
  }));

  EXPECT_TRUE(fake.messages.shown.empty());
  EXPECT_EQ(captions, (std::vector<std::string>{"Processing 0 of 2.", "Processing 1 of 2.",
                                                "Processing 2 of 2."}));
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[1].Label, "2-3:  (Inner1 --- Inner2 )");
  // Four vias, all in some pair: six reads each, one enumeration.
  EXPECT_EQ(counts.at("Vias.Items"), 1);
  std::int64_t viaReads = 0;
  for (const auto& [op, n] : counts) {
    if (op.rfind("Via.", 0) == 0) viaReads += n;
  }
  EXPECT_EQ(viaReads, 4 * 6);

  const std::vector<std::string> expected{"PVias1-2.drl", "PVias2-3.drl", "PVias3-4.drl"};
  EXPECT_EQ(out.Entries(), expected);
  for (const std::string& name : expected) {
    const std::string want = testsupport::ReadBytes(ExpectedFolder() / name);
    ASSERT_FALSE(want.empty()) << "missing expected file " << name;
    EXPECT_EQ(testsupport::ReadBytes(out.Dir() / name), want) << name;
  }
}

}  // namespace
}  // namespace quorvane::exporting
