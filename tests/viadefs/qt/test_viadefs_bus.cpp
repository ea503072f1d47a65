// The pre-layout road end to end: the via setup dialog attached to layout-sim
// on the suite's private bus, "Save to Layout", and what the stand-in holds
// afterwards, read through its control interface.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "host/busy_wait.h"
#include "platform/dbus/editor.h"
#include "tests/support/control_client.h"
#include "tests/support/label_paints_qt.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"
#include "tests/viadefs/viadefs_fakes.h"
#include "viadefs/qt/frm_viasetup.h"
#include "viadefs/via_file.h"

namespace quorvane::viadefs {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::ReadAll;

// The dialog needs a link to be built, but these tests look only at the editor's side.
class NoLink : public MainWindowLink {
 public:
  void RefreshCommand() override {}
  void SetMainWindowVisible(bool) override {}
};

class ViaSetupOverTheBus : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.Start({.board = testsupport::WriteEmptyFourLayerBoard(boards)});
    host.attach = [] { return platform::AttachDbusEditor(); };
    control = std::make_unique<testsupport::ControlClient>();
  }

  // Opens the dialog, types the worked example's sizes and saves.
  void SaveWorkedExample() {
    FrmViasetup dialog(link, host, services.services, scratch.path() + "/");
    dialog.Load();
    dialog.show();
    const char* sizes[] = {"0.4", "0.4", "0.4", "0.2"};
    for (int i = 0; i < kSizeBoxCount; ++i) {
      auto* box = dialog.findChild<QLineEdit*>(QString("txbTop_%1").arg(i));
      // A failed ASSERT leaves only this function; the calling test carries on with its own
      // checks.
      ASSERT_NE(box, nullptr);
      // The loaded text is selected so that the first key replaces it; otherwise the digits would
      // be added to the 0 already there.
      box->selectAll();
      QTest::keyClicks(box, sizes[i]);
    }
    auto* save = dialog.findChild<QPushButton*>("cmdSavetoLayout");
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
  }

  std::string ScratchFile() const { return scratch.File(kViaFileName); }

  testsupport::TempFolder boards, scratch;
  // Declared before control, so it is destroyed after the client that talks to it.
  testsupport::SimProcess sim;
  std::unique_ptr<testsupport::ControlClient> control;
  host::HostState host;
  testsupport::TestServices services;
  NoLink link;
};

TEST_F(ViaSetupOverTheBus, SaveToLayoutLeavesTheSixDefinitionsInTheDesign) {
  // The design starts with no definitions, so the ones found later can only come from the save.
  ASSERT_THAT(control->ViaDefinitions(), IsEmpty());

  SaveWorkedExample();

  EXPECT_THAT(services.messages.shown, IsEmpty());
  const std::vector<sim::ViaDefinitionInfo> defs = control->ViaDefinitions();
  ASSERT_EQ(defs.size(), 6u);
  // Start and end layers in the order the definitions are expected: index 4 is {2, 4} and so must
  // be named vp2-4.
  const std::pair<int, int> spans[] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  for (std::size_t j = 0; j < defs.size(); ++j) {
    const auto [start, end] = spans[j];
    SCOPED_TRACE(defs[j].name);
    EXPECT_EQ(defs[j].name, "vp" + std::to_string(start) + "-" + std::to_string(end));
    EXPECT_EQ(defs[j].startLayer, start);
    EXPECT_EQ(defs[j].endLayer, end);
    EXPECT_DOUBLE_EQ(defs[j].drillMillimetres, 0.2);
    // The three sizes are equal here, so this checks the order of the lines but not which size
    // went to which.
    EXPECT_THAT(defs[j].stackLines, ElementsAre("-2 0.4 R", "-1 0.4 R", "0 0.4 R"));
  }
  EXPECT_EQ(control->CallCounts().at("Document.ImportNetList"), 1);

  // The stand-in's next export carries them too.
  const std::string exported = boards.File("exported.asc");
  platform::AttachDbusEditor()->ActiveDocument()->ExportASCII(exported, 32);
  EXPECT_NE(ReadAll(exported).find("vp3-4"), std::string::npos);
  // The file stays where it was written.
  EXPECT_TRUE(fs::is_regular_file(ScratchFile()));
}

TEST_F(ViaSetupOverTheBus, AReadOnlyOldFileIsReplacedWithoutAMessage) {
  testsupport::WriteFile(ScratchFile(), "old contents\r\n");
  // These permissions replace the old ones and leave no write bit, so opening the file for writing
  // would be refused to an ordinary user.
  fs::permissions(ScratchFile(), fs::perms::owner_read | fs::perms::group_read);

  SaveWorkedExample();

  EXPECT_THAT(services.messages.shown, IsEmpty());
  // The header line has 58 characters and the carriage return makes 59, so the comparison covers
  // the whole first line and the start of its line end.
  EXPECT_EQ(ReadAll(ScratchFile()).substr(0, 59),
            "!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0\r");
  EXPECT_EQ(control->ViaDefinitions().size(), 6u);
}

TEST_F(ViaSetupOverTheBus, AnImportTheEditorRefusesIsReported) {
  // Set before the save, so that the import meets it while the checks and the writing of the file
  // go through as usual.
  control->InjectFault({"Document.ImportNetList", 0, 1234, "Import refused", false});

  SaveWorkedExample();

  EXPECT_THAT(services.messages.shown,
              ElementsAre("Error 1234 Import refused in function 'WriteViasToLayout'."));
  // The file is written before the import is tried, so a refusal leaves the design empty but the
  // file in place.
  EXPECT_THAT(control->ViaDefinitions(), IsEmpty());
  EXPECT_TRUE(fs::is_regular_file(ScratchFile()));
}

// An editor with a dialog open refuses every call for a while: the note
// line says why the dialog waits while Regenerate or Save to Layout waits,
// painted then, and shows the layer note again once the editor answers.
TEST_F(ViaSetupOverTheBus, TheNoteLineSaysItWaitsForABusyEditorAndGetsItsNoteBack) {
  FrmViasetup dialog(link, host, services.services, scratch.path() + "/");
  dialog.Load();
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* note = dialog.findChild<QLabel*>("lblNote");
  ASSERT_EQ(note->text().toStdString(), "4 layers found.");

  for (const char* button : {"cmdRereadLayers", "cmdSavetoLayout"}) {
    SCOPED_TRACE(button);
    testsupport::LabelPaints painted(note);
    control->SetBusy(2600, "retrylater");
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    EXPECT_THAT(painted.texts, Contains(host::kBusyNoticeText));
    EXPECT_EQ(note->text().toStdString(), "4 layers found.");
  }
  EXPECT_EQ(control->ViaDefinitions().size(), 6u);
  EXPECT_THAT(services.messages.shown, IsEmpty());
  EXPECT_GT(control->RefusedCount(), 0);
}

}  // namespace
}  // namespace quorvane::viadefs
