/*
 * Drives SimApplication through its interface: open a board, fetch the active document, then read
 * layers and vias through it and compare them with the numbers of the Board that went in. Other
 * tests cover what the application keeps beside the board, which is the lock depth, call counts,
 * injected faults and delays, and the path of a board out to a file and of via definitions back
 * in. The fixture opens a fresh application with a small known board for each of its tests, so
 * counts and faults do not carry over from one to the next.
 */
#include "sim/model/sim_application.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>

#include <filesystem>
#include <functional>

#include "host/failure.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_reader.h"
#include "sim/model/board_writer.h"
#include "sim/model/file_io.h"

namespace quorvane::sim {
namespace {

namespace fs = std::filesystem;

// Four layers in BASIC units: a through via and a blind via 1-2.
Board SmallBoard() {
  Board b;
  b.units = FileUnits::Basic;
  b.maximumLayer = 4;
  // Layer 3 has no name here, and LayerName(3) must then answer "Layer 3".
  b.layerNames = {{1, "Top"}, {2, "Inner1"}, {4, "Bottom"}};
  // THRU holds 0 and 0 as its layers, which must read back as the whole stack, 1 to 4. One
  // millimetre is 1500000 BASIC units, so the drills are 450000 / 1500000 = 0.3 mm and 150000 /
  // 1500000 = 0.1 mm.
  b.viaDefinitions = {{"THRU", 450000, 0, 0, {"-2 900000 R"}}, {"vp1-2", 150000, 1, 2, {}}};
  // The first value is an index into viaDefinitions. The X of the first via, 3810000, is 100 mils
  // at 38100 units per mil.
  b.vias = {{0, 3810000, -1500000, "GND"}, {1, -38100, 750000, "SIG"}};
  return b;
}

// Runs the call and gives the number of its Failure, or 0 when it returns normally. The
// description is written only on a Failure, so after a success the string keeps its former text.
// Other exceptions pass through to the test.
std::int32_t FailureOf(const std::function<void()>& call, std::string* description = nullptr) {
  try {
    call();
  } catch (const Failure& f) {
    if (description) *description = f.description();
    return f.number();
  }
  return 0;
}

class SimApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sim-app-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // The board comes from memory; the path is what FullName and Name answer later.
    app_.OpenBoard(SmallBoard(), (dir_ / "small.asc").string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Walks from the document to the via each time, which also raises the counts of ActiveDocument,
  // Vias and Items. A test that counts calls has to allow for that.
  std::shared_ptr<host::Via> Via(std::size_t i) {
    return app_.ActiveDocument()->Vias()->Items().at(i);
  }

  fs::path dir_;
  SimApplication app_;
};

TEST_F(SimApplicationTest, ApplicationMembers) {
  EXPECT_EQ(app_.Name(), "layout-sim");
  // The leading blanks in the key and in the default belong to the strings; the default must come
  // back unchanged, blank included.
  EXPECT_EQ(app_.GetConfigParamString("directories", " CAMDir", " C:\\PADS Projects\\"),
            " C:\\PADS Projects\\");
  SimOptions options;
  options.camDir = "/work/cam/";
  options.hasCamDir = true;
  SimApplication withCam(options);
  EXPECT_EQ(withCam.GetConfigParamString("directories", " CAMDir", "fallback"), "/work/cam/");
}

TEST_F(SimApplicationTest, LockDepthNeverGoesBelowZero) {
  // An unlock without a lock must leave no debt: if the depth went to -1 here, the two locks below
  // would give 1 instead of 2.
  app_.unlockserver();
  EXPECT_EQ(app_.LockDepth(), 0);
  app_.lockserver();
  app_.lockserver();
  EXPECT_EQ(app_.LockDepth(), 2);
  app_.unlockserver();
  EXPECT_EQ(app_.LockDepth(), 1);
  app_.unlockserver();
  app_.unlockserver();
  EXPECT_EQ(app_.LockDepth(), 0);
}

TEST_F(SimApplicationTest, DesignMembers) {
  const auto design = app_.ActiveDocument();
  EXPECT_EQ(design->FullName(), (dir_ / "small.asc").string());
  EXPECT_EQ(design->Name(), "small.asc");
  EXPECT_EQ(design->ElectricalLayerCount(), 4);
  EXPECT_EQ(design->LayerName(1), "Top");
  EXPECT_EQ(design->LayerName(3), "Layer 3");
  EXPECT_EQ(design->LayerName(4), "Bottom");
  // Layers count from 1 to 4 on this board, so 0 and 5 lie just outside either end.
  for (const std::int16_t bad : {0, 5, -1}) {
    std::string description;
    EXPECT_EQ(FailureOf([&] { design->LayerName(bad); }, &description), err::kSubscript) << bad;
    EXPECT_EQ(description, "Subscript out of range");
  }
}

TEST_F(SimApplicationTest, OpenBoardFromFileNamesItByAbsolutePath) {
  const fs::path file = dir_ / "from-file.asc";
  WriteBoard(SmallBoard(), file.string());
  const fs::path old = fs::current_path();
  // The current folder belongs to the whole process, so it changes only around the open and is put
  // back before the checks. FullName is asked after that, so the relative path must already have
  // been resolved when the board was opened.
  fs::current_path(dir_);
  SimApplication app;
  app.OpenBoard("./from-file.asc");
  fs::current_path(old);
  const auto design = app.ActiveDocument();
  EXPECT_EQ(design->FullName(), file.string());
  EXPECT_EQ(design->Name(), "from-file.asc");
  const std::string full = design->FullName();
  // Cutting Name off the end of FullName must leave the folder with its trailing separator, which
  // is what joining an empty path to dir_ yields.
  EXPECT_EQ(full.substr(0, full.size() - design->Name().size()), (dir_ / "").string());
  EXPECT_EQ(FailureOf([&] { app.OpenBoard((dir_ / "none.asc").string()); }), err::kFileNotFound);
  EXPECT_EQ(app.ActiveDocument()->Name(), "from-file.asc") << "a failed open keeps the design";
}

TEST_F(SimApplicationTest, ViasInEditorOrderWithSpansResolved) {
  const auto vias = app_.ActiveDocument()->Vias();
  EXPECT_EQ(vias->Count(), 2);
  const auto items = vias->Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->Name(), "THRU");
  EXPECT_EQ(items[0]->StartLayer(), 1);
  EXPECT_EQ(items[0]->EndLayer(), 4);
  EXPECT_EQ(items[1]->Name(), "vp1-2");
  EXPECT_EQ(items[1]->StartLayer(), 1);
  EXPECT_EQ(items[1]->EndLayer(), 2);
  EXPECT_EQ(vias->Items().size(), 2u) << "a collection enumerates again";
}

TEST_F(SimApplicationTest, UnitSwitchConvertsAtEveryRead) {
  const auto design = app_.ActiveDocument();
  // This one object is kept across the unit switches below. Its values must follow the unit in
  // force at each read, not the one in force when it was fetched.
  const auto via = Via(0);
  // The board's numbers are in BASIC units, yet the design opens in mils.
  EXPECT_EQ(design->unit(), host::units::kMils);
  EXPECT_EQ(app_.CurrentUnit(), host::units::kMils);
  EXPECT_DOUBLE_EQ(via->PositionX(), 100);
  EXPECT_DOUBLE_EQ(via->DrillSize(), 450000.0 / 38100);

  design->setUnit(host::units::kMillimetres);
  EXPECT_EQ(app_.CurrentUnit(), host::units::kMillimetres);
  // These comparisons are exact on purpose of the single division from BASIC units: a detour
  // through mils could differ in the last bit.
  EXPECT_EQ(via->PositionX(), 3810000.0 / 1500000);
  EXPECT_EQ(via->PositionY(), -1);
  EXPECT_EQ(via->DrillSize(), 0.3);
  EXPECT_EQ(Via(1)->PositionX(), -38100.0 / 1500000);

  design->setUnit(host::units::kInches);
  EXPECT_EQ(design->unit(), host::units::kInches);
  EXPECT_DOUBLE_EQ(via->PositionX(), 0.1);

  // 0 and 1 mean mils and metric on the UNITS line of a file, but the interface has its own codes
  // and refuses them.
  for (const std::int16_t bad : {0, 1, 5, -4}) {
    std::string description;
    EXPECT_EQ(FailureOf([&] { design->setUnit(bad); }, &description), err::kInvalidCall) << bad;
    EXPECT_EQ(description, "Invalid procedure call or argument");
  }
  EXPECT_EQ(design->unit(), host::units::kInches) << "a refused code leaves the unit";
}

TEST(SimApplicationNoBoard, EveryDesignMemberIsObjectMissing) {
  SimApplication app;
  EXPECT_EQ(app.Name(), "layout-sim");
  // Without a board the application itself still answers, with 0 as the unit and an empty list of
  // definitions; it is the document's members that fail.
  EXPECT_EQ(app.CurrentUnit(), 0);
  EXPECT_TRUE(app.ViaDefinitions().empty());
  const auto d = app.ActiveDocument();
  // The document is an object even when no board is open, so a caller sees the error at the first
  // member it uses and not as a null pointer.
  ASSERT_NE(d, nullptr);
  // The position in this list is the number a failing check prints. The export and import entries
  // must report the missing design rather than a problem with their path.
  const std::function<void()> members[] = {
      [&] { d->FullName(); },
      [&] { d->Name(); },
      [&] { d->ElectricalLayerCount(); },
      [&] { d->unit(); },
      [&] { d->setUnit(4); },
      [&] { d->Vias(); },
      [&] { d->LayerName(1); },
      [&] { d->ExportASCII("/tmp/never-written.asc", 32); },
      [&] { d->ImportNetList("/tmp/never-read.asc"); },
  };
  for (std::size_t i = 0; i < std::size(members); ++i) {
    std::string description;
    EXPECT_EQ(FailureOf(members[i], &description), err::kObjectMissing) << "member " << i;
    EXPECT_EQ(description, "Object variable or With block variable not set");
  }
  EXPECT_EQ(app.CallCounts().at("Document.ImportNetList"), 1) << "failed calls count too";
}

TEST_F(SimApplicationTest, ClosingTheBoardLeavesNoDesign) {
  app_.CloseBoard();
  EXPECT_EQ(FailureOf([&] { app_.ActiveDocument()->Name(); }), err::kObjectMissing);
}

TEST_F(SimApplicationTest, CountsEveryCallByOperation) {
  // Starts from zero whatever the fixture's SetUp has counted.
  app_.ResetCallCounts();
  const auto design = app_.ActiveDocument();
  design->ElectricalLayerCount();
  design->LayerName(1);
  design->LayerName(2);
  const auto vias = design->Vias();
  vias->Count();
  // The board has two vias, so one call per via makes 2 for StartLayer and for PositionX.
  for (const auto& v : vias->Items()) {
    v->StartLayer();
    v->PositionX();
  }
  app_.lockserver();
  const auto counts = app_.CallCounts();
  // The map also lists operations that were not called, as PositionY with 0 shows below. Adding or
  // removing a counted operation changes this number.
  EXPECT_EQ(counts.size(), 22u);
  EXPECT_EQ(counts.at("Application.ActiveDocument"), 1);
  EXPECT_EQ(counts.at("Application.lockserver"), 1);
  EXPECT_EQ(counts.at("Document.ElectricalLayerCount"), 1);
  EXPECT_EQ(counts.at("Document.LayerName"), 2);
  EXPECT_EQ(counts.at("Document.Vias"), 1);
  EXPECT_EQ(counts.at("Vias.Count"), 1);
  EXPECT_EQ(counts.at("Vias.Items"), 1);
  EXPECT_EQ(counts.at("Via.StartLayer"), 2);
  EXPECT_EQ(counts.at("Via.PositionX"), 2);
  EXPECT_EQ(counts.at("Via.PositionY"), 0);
  app_.ResetCallCounts();
  for (const auto& [name, n] : app_.CallCounts()) EXPECT_EQ(n, 0) << name;
}

TEST_F(SimApplicationTest, FaultFiresAfterItsCallsAndKeepsFiring) {
  // The rule lets two calls through and then fails with number 70. The calls are counted per
  // operation and not per via: one read of each via uses both up, so the third and fourth calls
  // fail.
  app_.InjectFault({"Via.PositionX", 2, 70, "Permission denied by test"});
  const auto via = Via(0);
  EXPECT_NO_THROW(via->PositionX());
  EXPECT_NO_THROW(Via(1)->PositionX());
  for (int call = 3; call <= 4; ++call) {
    std::string description;
    EXPECT_EQ(FailureOf([&] { via->PositionX(); }, &description), 70) << call;
    EXPECT_EQ(description, "Permission denied by test");
  }
  EXPECT_NO_THROW(via->PositionY()) << "other operations go on";
  // Two calls that passed and two that failed: a call is counted even when the fault stops it.
  EXPECT_EQ(app_.CallCounts().at("Via.PositionX"), 4);

  app_.InjectFault({"Via.PositionX", 10, 5, "replaced"});
  EXPECT_NO_THROW(via->PositionX()) << "the new rule replaces the old one";
  app_.ClearFaults();
  // With the read above these make eleven calls, one more than the replaced rule lets through, so
  // a rule still in force would throw here and fail the test.
  for (int i = 0; i < 10; ++i) via->PositionX();
}

TEST_F(SimApplicationTest, RefusesRulesThatCannotFire) {
  const struct {
    FaultRule rule;
    const char* description;
  } refused[] = {
      {{"Via.Colour", 0, 70, "x"}, "Unknown operation 'Via.Colour'"},
      {{"Via.PositionX", -1, 70, "x"},
       "The number of calls before the fault may not be negative (-1)"},
  };
  for (const auto& c : refused) {
    std::string description;
    EXPECT_EQ(FailureOf([&] { app_.InjectFault(c.rule); }, &description), err::kInvalidCall);
    EXPECT_EQ(description, c.description);
  }
  // Had the rule with -1 been accepted, no calls would be left to let through and this read would
  // fail.
  EXPECT_NO_THROW(Via(0)->PositionX()) << "a refused rule is not in force";
}

TEST_F(SimApplicationTest, RefusesANegativeDelayAndKeepsTheOneInForce) {
  app_.DelayOperation("Via.PositionX", 30);
  std::string description;
  EXPECT_EQ(FailureOf([&] { app_.DelayOperation("Via.PositionX", -5); }, &description),
            err::kInvalidCall);
  EXPECT_EQ(description, "The delay may not be negative (-5 ms)");
  const auto start = std::chrono::steady_clock::now();
  Via(0)->PositionX();
  // Only a lower bound is checked, because a delay may last longer on a busy machine. The steady
  // clock keeps changes of the system time out of the measurement.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30))
      << "the refused call left the earlier delay as it was";
  app_.DelayOperation("Via.PositionX", 0);
}

TEST(SimApplicationFaults, ExitRuleCallsTheHook) {
  int exits = 0;
  SimOptions options;
  // The hook holds a reference to exits, which is declared before the application and so outlives
  // it.
  options.exitHook = [&exits] { ++exits; };
  SimApplication app(options);
  // The last field makes this an exit rule. The first call passes; the second must both run the
  // hook once and end in Failure 440.
  app.InjectFault({"Application.Name", 1, 440, "gone", true});
  EXPECT_NO_THROW(app.Name());
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(FailureOf([&] { app.Name(); }), 440);
  EXPECT_EQ(exits, 1);
}

TEST_F(SimApplicationTest, ExportOpensInAnotherStandIn) {
  const fs::path out = dir_ / "export.asc";
  app_.ActiveDocument()->ExportASCII(out.string(), 32);
  SimApplication other;
  other.OpenBoard(out.string());
  const auto a = app_.ActiveDocument()->Vias()->Items();
  const auto b = other.ActiveDocument()->Vias()->Items();
  ASSERT_EQ(a.size(), b.size());
  // Both designs are in mils, so the values can be compared directly. The comparison is exact, so
  // the export must not lose digits of a drill or a position.
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->Name(), b[i]->Name());
    EXPECT_EQ(a[i]->StartLayer(), b[i]->StartLayer());
    EXPECT_EQ(a[i]->EndLayer(), b[i]->EndLayer());
    EXPECT_EQ(a[i]->DrillSize(), b[i]->DrillSize());
    EXPECT_EQ(a[i]->PositionX(), b[i]->PositionX());
    EXPECT_EQ(a[i]->PositionY(), b[i]->PositionY());
  }
  EXPECT_EQ(other.ActiveDocument()->LayerName(2), "Inner1");
  EXPECT_EQ(
      FailureOf([&] { app_.ActiveDocument()->ExportASCII((dir_ / "no" / "x.asc").string(), 32); }),
      err::kPathNotFound);
}

// The via section Quorvane writes for four layers, trimmed to two spans.
constexpr const char* kViaFile =
    "!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0\r\n"
    "*VIA*  ITEMS\r\n"
    "\r\n"
    "vp1-2 0.2 3 1 2\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n\r\n"
    "vp2-4 0.25 3 2 4\r\n-2 0.5 R\r\n-1 0.45 R\r\n0 0.5 R\r\n\r\n"
    "\r\n"
    "*END*     OF ASCII OUTPUT FILE\r\n";

TEST_F(SimApplicationTest, ImportAddsAndReplacesDefinitions) {
  const fs::path file = dir_ / "$$$viadef.asc";
  WriteTextFile(file.string(), kViaFile);
  app_.ActiveDocument()->ImportNetList(file.string());

  const auto defs = app_.ViaDefinitions();
  // The board had two definitions. The file's vp1-2 replaces the one of that name in its old
  // place, and vp2-4 is new and goes to the end, which makes three. Keeping the place matters
  // because the vias refer to definitions by index.
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].name, "THRU");
  EXPECT_EQ(defs[0].startLayer, 1);
  EXPECT_EQ(defs[0].endLayer, 4);
  EXPECT_EQ(defs[1].name, "vp1-2");
  EXPECT_EQ(defs[1].drillMillimetres, 0.2);
  // The file is metric and the board is in BASIC units, so the sizes in the stack lines are
  // converted on import: 0.4 mm * 1500000 = 600000.
  EXPECT_EQ(defs[1].stackLines,
            (std::vector<std::string>{"-2 600000 R", "-1 600000 R", "0 600000 R"}));
  EXPECT_EQ(defs[2].name, "vp2-4");
  EXPECT_EQ(defs[2].drillMillimetres, 0.25);
  EXPECT_EQ(defs[2].startLayer, 2);
  EXPECT_EQ(defs[2].endLayer, 4);

  // The blind via of the board now has the imported drill.
  const auto design = app_.ActiveDocument();
  design->setUnit(host::units::kMillimetres);
  EXPECT_EQ(Via(1)->DrillSize(), 0.2);

  // Its export carries the new definitions.
  design->ExportASCII((dir_ / "after.asc").string(), 32);
  EXPECT_EQ(ReadBoard((dir_ / "after.asc").string()).viaDefinitions.size(), 3u);
}

TEST_F(SimApplicationTest, UnreadableImportChangesNothing) {
  const auto design = app_.ActiveDocument();
  EXPECT_EQ(FailureOf([&] { design->ImportNetList((dir_ / "missing.asc").string()); }),
            err::kFileNotFound);
  const fs::path bad = dir_ / "bad.asc";
  WriteTextFile(bad.string(),
                "!PADS-POWERPCB-V9.0-METRIC!\r\n*VIA*\r\nvp1-2 0.2 3 1 2\r\n"
                "-2 0.4 R\r\n*END*\r\n");
  std::string description;
  EXPECT_EQ(FailureOf([&] { design->ImportNetList(bad.string()); }, &description),
            kInvalidFileFormat);
  EXPECT_EQ(description, "line 5: via 'vp1-2' needs 3 stack lines, found 1");
  // The device delivers zero bytes without a line end, so it is the limit on the length of a line
  // that stops the read.
  EXPECT_EQ(FailureOf([&] { design->ImportNetList("/dev/zero"); }, &description),
            kInvalidFileFormat);
  EXPECT_EQ(description, "line 1: the line is longer than 1 MiB");
  EXPECT_EQ(app_.ViaDefinitions().size(), 2u);
  // The bad file gave this via a drill of 0.2 before its error. The old 0.1 shows that nothing of
  // a file that fails halfway is taken over.
  EXPECT_EQ(app_.ViaDefinitions()[1].drillMillimetres, 0.1);
}

TEST(SimApplicationBoards, GeneratedBoardReadsThroughTheInterface) {
  GeneratorOptions options;
  options.layers = 6;
  options.vias = 250;
  const Board board = GenerateBoard(options);
  SimApplication app;
  app.OpenBoard(board, "/boards/gen.asc");
  const auto design = app.ActiveDocument();
  // The generator's default unit is metric, so with the design in millimetres each position must
  // equal the board's own x exactly.
  design->setUnit(host::units::kMillimetres);
  const auto items = design->Vias()->Items();
  // The loop uses the same index for the items and for board.vias, so a wrong size has to stop the
  // test here.
  ASSERT_EQ(items.size(), 250u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->PositionX(), board.vias[i].x);
    EXPECT_EQ(items[i]->Name(), board.viaDefinitions[board.vias[i].definition].name);
  }
  EXPECT_EQ(design->Name(), "gen.asc");
}

}  // namespace
}  // namespace quorvane::sim
