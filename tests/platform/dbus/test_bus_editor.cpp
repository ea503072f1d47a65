// The bus client against a real layout-sim process on the suite's private
// session bus: attaching, every member, failures, a vanished or frozen
// editor, re-attaching.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "host/automation.h"
#include "host/failure.h"
#include "host/session.h"
#include "platform/dbus/editor.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane {
namespace {

using ::testing::HasSubstr;
using testsupport::ControlClient;
using testsupport::SimProcess;
using testsupport::SimStart;
using testsupport::TempFolder;

constexpr const char* kGone = "The remote server machine does not exist or is unavailable";

bool NameOwned() {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(host::kProgId).value();
}

struct Caught {
  std::optional<Failure> failure;
  double ms = 0;
};

// Runs the call, timing it and catching the Failure it ends with.
Caught Catch(const std::function<void()>& call) {
  Caught caught;
  const auto start = std::chrono::steady_clock::now();
  try {
    call();
  } catch (const Failure& f) {
    caught.failure = f;
  }
  caught.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return caught;
}

::testing::AssertionResult IsFailure(const Caught& caught, std::int32_t number,
                                     const std::string& text) {
  if (!caught.failure) return ::testing::AssertionFailure() << "no Failure";
  if (caught.failure->number() != number || caught.failure->description() != text) {
    return ::testing::AssertionFailure() << "Failure " << caught.failure->number() << " \""
                                         << caught.failure->description() << "\"";
  }
  return ::testing::AssertionSuccess();
}

class BusEditor : public ::testing::Test {
 protected:
  void StartSmallBoard(SimStart start = {}) {
    boardPath = testsupport::WriteSmallBoard(folder);
    start.board = boardPath;
    sim.Start(start);
  }

  TempFolder folder;
  std::string boardPath;
  SimProcess sim;
};

TEST_F(BusEditor, AttachWithoutEditorFailsAndStartsNone) {
  ASSERT_FALSE(NameOwned());
  const Caught caught = Catch([] { platform::AttachDbusEditor(); });
  EXPECT_TRUE(IsFailure(caught, 429, "ActiveX component can't create object"));

  std::shared_ptr<host::Application> editor;
  EXPECT_EQ(host::ConnectToLayout(editor, [] { return platform::AttachDbusEditor(); }),
            host::kFalse);
  EXPECT_EQ(editor, nullptr);
  EXPECT_FALSE(NameOwned()) << "attaching must never start an editor";
}

TEST_F(BusEditor, ReadsEveryMemberOfEveryViaInMilsThenMillimetres) {
  StartSmallBoard();
  auto app = platform::AttachDbusEditor();
  EXPECT_EQ(app->Name(), "layout-sim");
  auto design = app->ActiveDocument();
  EXPECT_EQ(design->FullName(), std::filesystem::absolute(boardPath).string());
  EXPECT_EQ(design->Name(), "small.asc");
  EXPECT_EQ(design->ElectricalLayerCount(), testsupport::kSmallBoardLayers);
  EXPECT_EQ(design->LayerName(1), "Top");
  EXPECT_EQ(design->LayerName(4), "Bottom");
  EXPECT_EQ(design->unit(), host::units::kMils);

  const auto known = testsupport::SmallBoardVias();
  auto vias = design->Vias();
  ASSERT_EQ(vias->Count(), static_cast<std::int32_t>(known.size()));
  auto items = vias->Items();
  ASSERT_EQ(items.size(), known.size());

  auto readAll = [&](double scale) {
    for (std::size_t i = 0; i < known.size(); ++i) {
      SCOPED_TRACE("via " + std::to_string(i));
      EXPECT_EQ(items[i]->Name(), known[i].name);
      EXPECT_EQ(items[i]->StartLayer(), known[i].startLayer);
      EXPECT_EQ(items[i]->EndLayer(), known[i].endLayer);
      EXPECT_DOUBLE_EQ(items[i]->DrillSize(), known[i].drillMils * scale);
      EXPECT_DOUBLE_EQ(items[i]->PositionX(), known[i].xMils * scale);
      EXPECT_DOUBLE_EQ(items[i]->PositionY(), known[i].yMils * scale);
    }
  };
  ControlClient control;
  control.ResetCallCounts();
  readAll(1.0);
  // One bus call is one member read, nothing cached and nothing batched.
  auto counts = control.CallCounts();
  for (const char* member : {"Via.Name", "Via.StartLayer", "Via.EndLayer", "Via.DrillSize",
                             "Via.PositionX", "Via.PositionY"}) {
    EXPECT_EQ(counts[member], static_cast<std::int64_t>(known.size())) << member;
  }

  design->setUnit(host::units::kMillimetres);
  EXPECT_EQ(design->unit(), host::units::kMillimetres);
  EXPECT_EQ(control.CurrentUnit(), host::units::kMillimetres);
  readAll(0.0254);
}

TEST_F(BusEditor, ExportedDesignOpensAgainAndImportAddsDefinitions) {
  StartSmallBoard();
  const std::string exported = folder.File("export.asc");
  {
    auto design = platform::AttachDbusEditor()->ActiveDocument();
    design->ExportASCII(exported, 32);
    ASSERT_TRUE(std::filesystem::exists(exported));

    const std::string viadefs =
        testsupport::WriteFile(folder.File("$$$viadef.asc"),
                               "!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0\r\n"
                               "*VIA*  ITEMS\r\n"
                               "QV1-3 0.2 3 1 3\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n"
                               "*END*     OF ASCII OUTPUT FILE\r\n");
    design->ImportNetList(viadefs);
  }
  ControlClient control;
  const auto defs = control.ViaDefinitions();
  ASSERT_EQ(defs.size(), 4u);
  EXPECT_EQ(defs[3].name, "QV1-3");
  EXPECT_DOUBLE_EQ(defs[3].drillMillimetres, 0.2);
  EXPECT_EQ(defs[3].startLayer, 1);
  EXPECT_EQ(defs[3].endLayer, 3);

  // The stand-in's own export is a board it opens with the same vias.
  sim.Stop();
  sim.Start({.board = exported});
  auto items = platform::AttachDbusEditor()->ActiveDocument()->Vias()->Items();
  const auto known = testsupport::SmallBoardVias();
  ASSERT_EQ(items.size(), known.size());
  for (std::size_t i = 0; i < known.size(); ++i) {
    EXPECT_EQ(items[i]->Name(), known[i].name);
    EXPECT_DOUBLE_EQ(items[i]->PositionX(), known[i].xMils);
    EXPECT_DOUBLE_EQ(items[i]->PositionY(), known[i].yMils);
  }
}

// One injected failure per kind of object, each arriving with its number and
// exact text (a tab and non-ASCII included) on the call after the allowed ones.
struct FaultCase {
  const char* operation;
  std::int64_t after;
  std::function<void(host::Application&)> call;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.operation; }

class BusFault : public BusEditor, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BusFault, ArrivesWithItsNumberAndDescription) {
  StartSmallBoard();
  ControlClient control;
  const std::string text = "Refused by test:\tno. 7 \xC3\xBC";
  control.InjectFault({GetParam().operation, GetParam().after, 1004, text, false});
  auto app = platform::AttachDbusEditor();
  for (std::int64_t i = 0; i < GetParam().after; ++i) ASSERT_NO_THROW(GetParam().call(*app));
  EXPECT_TRUE(IsFailure(Catch([&] { GetParam().call(*app); }), 1004, text));
  control.ClearFaults();
  EXPECT_NO_THROW(GetParam().call(*app));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Operations, BusFault, ::testing::Values(
    FaultCase{"Application.Name", 0, [](host::Application& a) { a.Name(); }},
    FaultCase{"Application.lockserver", 1, [](host::Application& a) { a.lockserver(); }},
    FaultCase{"Document.SetUnit", 0, [](host::Application& a) { a.ActiveDocument()->setUnit(4); }},
    FaultCase{"Vias.Items", 1, [](host::Application& a) { a.ActiveDocument()->Vias()->Items(); }},
    FaultCase{"Via.PositionX", 3, [](host::Application& a) {
      a.ActiveDocument()->Vias()->Items().at(0)->PositionX(); }}));
// clang-format on

TEST_F(BusEditor, EditorsOwnFailuresKeepTheirNumbers) {
  StartSmallBoard();
  auto design = platform::AttachDbusEditor()->ActiveDocument();
  EXPECT_TRUE(IsFailure(Catch([&] { design->LayerName(5); }), 9, "Subscript out of range"));
  const Caught unit = Catch([&] { design->setUnit(7); });
  ASSERT_TRUE(unit.failure);
  EXPECT_EQ(design->unit(), host::units::kMils) << "a refused unit leaves the unit alone";
  const Caught missing = Catch([&] { design->ImportNetList(folder.File("absent.asc")); });
  ASSERT_TRUE(missing.failure);
  EXPECT_EQ(missing.failure->number(), err::kFileNotFound);
}

TEST_F(BusEditor, KilledMidReadingFailsAtOnceInsteadOfWaiting) {
  StartSmallBoard();
  auto app = platform::AttachDbusEditor(host::CallTimeouts::Uniform(10000));
  auto items = app->ActiveDocument()->Vias()->Items();
  ASSERT_EQ(items[0]->Name(), "THRU");
  sim.Kill();
  const Caught caught = Catch([&] { items[1]->PositionX(); });
  EXPECT_TRUE(IsFailure(caught, 462, kGone));
  EXPECT_LT(caught.ms, 5000) << "must not wait for the 10 s timeout";
  EXPECT_EQ(host::IsLayoutAlive(app), host::kFalse);
}

TEST_F(BusEditor, EditorThatDiesDuringACallIsAFailure) {
  StartSmallBoard();
  ControlClient control;
  control.InjectFault({"Via.PositionY", 1, 0, "", true});
  auto app = platform::AttachDbusEditor(host::CallTimeouts::Uniform(10000));
  auto items = app->ActiveDocument()->Vias()->Items();
  ASSERT_NO_THROW(items[0]->PositionY());
  const Caught caught = Catch([&] { items[1]->PositionY(); });
  EXPECT_TRUE(IsFailure(caught, 462, kGone));
  EXPECT_LT(caught.ms, 5000);
}

TEST_F(BusEditor, FrozenEditorTimesOutWithinTheTimeout) {
  StartSmallBoard();
  auto app = platform::AttachDbusEditor(host::CallTimeouts::Uniform(600));
  auto design = app->ActiveDocument();
  sim.Freeze();
  const Caught caught = Catch([&] { design->ElectricalLayerCount(); });
  EXPECT_TRUE(IsFailure(caught, 462, "The editor did not answer within 600 ms"));
  EXPECT_GE(caught.ms, 550);
  EXPECT_LT(caught.ms, 3000);
  EXPECT_EQ(host::IsLayoutAlive(app), host::kFalse);

  // The session is broken from the first 462 on: later calls fail at once,
  // thawed editor or not, and the next connect attaches afresh.
  sim.Thaw();
  const Caught later = Catch([&] { design->Name(); });
  EXPECT_TRUE(IsFailure(later, 462, kGone));
  EXPECT_LT(later.ms, 100);
  std::shared_ptr<host::Application> session = app;
  ASSERT_EQ(
      host::ConnectToLayout(
          session, [] { return platform::AttachDbusEditor(host::CallTimeouts::Uniform(600)); }),
      host::kTrue);
  EXPECT_NE(session, app);
  EXPECT_EQ(session->ActiveDocument()->ElectricalLayerCount(), 4);
}

TEST_F(BusEditor, AFrozenEditorCostsOneTimeoutAndIsPutBackWhenItWakes) {
  StartSmallBoard();
  ControlClient control;
  auto app = platform::AttachDbusEditor(host::CallTimeouts::Uniform(600));
  app->lockserver();
  auto design = app->ActiveDocument();
  const std::int16_t unit = design->unit();
  design->setUnit(host::units::kMillimetres);
  auto items = design->Vias()->Items();
  sim.Freeze();
  EXPECT_TRUE(IsFailure(Catch([&] { items[0]->StartLayer(); }), 462,
                        "The editor did not answer within 600 ms"));
  // What a run's guards do on the way out: each fails at once, but the two
  // that put the editor back are delivered when it wakes.
  const auto start = std::chrono::steady_clock::now();
  for (auto& via : items) EXPECT_TRUE(IsFailure(Catch([&] { via->StartLayer(); }), 462, kGone));
  EXPECT_TRUE(IsFailure(Catch([&] { design->setUnit(unit); }), 462, kGone));
  EXPECT_TRUE(IsFailure(Catch([&] { app->unlockserver(); }), 462, kGone));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
      << "no second timeout";
  items.clear();
  design.reset();
  sim.Thaw();
  EXPECT_EQ(control.LockDepth(), 0);
  EXPECT_EQ(control.CurrentUnit(), unit);
}

TEST_F(BusEditor, ReattachesToANewEditorAfterTheOldOneEnds) {
  StartSmallBoard();
  const host::Attacher attach = [] { return platform::AttachDbusEditor(); };
  std::shared_ptr<host::Application> session;
  ASSERT_EQ(host::ConnectToLayout(session, attach), host::kTrue);
  const auto first = session;
  EXPECT_EQ(host::IsLayoutAlive(session), host::kTrue);

  sim.Kill();
  EXPECT_EQ(host::IsLayoutAlive(session), host::kFalse);
  EXPECT_EQ(host::ConnectToLayout(session, attach), host::kFalse);
  EXPECT_EQ(session, first) << "a failed attach keeps the dead object";

  sim.Start({.board = boardPath});
  ASSERT_EQ(host::ConnectToLayout(session, attach), host::kTrue);
  EXPECT_NE(session, first);
  EXPECT_EQ(session->ActiveDocument()->Name(), "small.asc");
  // The old object stays bound to the process that ended.
  EXPECT_TRUE(IsFailure(Catch([&] { first->Name(); }), 462, kGone));
}

// Only the daemon's word that a unique name is gone proves an editor ended:
// the journal clears such an editor's records, and must keep every other.
TEST_F(BusEditor, AnEditorHasEndedOnlyWhenItsUniqueNameHasGone) {
  StartSmallBoard();
  const std::string before = platform::AttachDbusEditor()->Identity();
  sim.Kill();
  sim.Start({.board = boardPath});
  const std::shared_ptr<host::Application> now = platform::AttachDbusEditor();
  const std::string bus = now->Identity().substr(0, now->Identity().find('/') + 1);
  ASSERT_TRUE(before.starts_with(bus)) << before << " " << now->Identity();
  const std::string beforeName = before.substr(bus.size());
  const std::string live = QDBusConnection::sessionBus().baseService().toStdString();

  const struct {
    std::string identity;
    bool ended;
  } cases[] = {
      {before, true},
      {now->Identity(), false},
      {bus + live, false},                            // a connection that lives
      {bus + "org.freedesktop.DBus", false},          // well-known: can be owned again
      {bus + "org.example.OwnedByNobody", false},     // unowned, yet proves nothing
      {bus + host::kProgId, false},                   // the editor's own well-known name
      {"bus:0123456789abcdef/" + beforeName, false},  // another bus's name
      {"", false},
      {"{6A1F8D3C-0000-0000-0000-000000000000}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(now->HasEnded(c.identity), c.ended) << c.identity;
}

TEST_F(BusEditor, SecondInstanceRefusesWhileTheNameIsOwned) {
  StartSmallBoard();
  const std::int64_t firstPid = sim.pid();
  const testsupport::SimRun second = testsupport::RunLayoutSim({boardPath});
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_THAT(second.errorOutput, HasSubstr("\"PowerPCB.application\" is already owned"));
  EXPECT_EQ(QDBusConnection::sessionBus().interface()->servicePid(host::kProgId).value(),
            static_cast<uint>(firstPid));
  EXPECT_EQ(platform::AttachDbusEditor()->Name(), "layout-sim");
}

TEST_F(BusEditor, UnreadableBoardIsRefusedWithLineAndReason) {
  const std::string bad = testsupport::WriteFile(
      folder.File("bad.asc"),
      "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n*PCB*\r\nMAXIMUMLAYER x\r\n");
  const testsupport::SimRun run = testsupport::RunLayoutSim({bad});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.errorOutput, HasSubstr("bad.asc"));
  EXPECT_THAT(run.errorOutput, HasSubstr("line 3: MAXIMUMLAYER is not a number"));
  EXPECT_FALSE(NameOwned());
}

TEST_F(BusEditor, EndlessFilesAreRefusedWithTheirReason) {
  const testsupport::SimRun run = testsupport::RunLayoutSim({"/dev/zero"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.errorOutput,
              HasSubstr("cannot open board '/dev/zero': line 1: the line is longer than 1 MiB"));

  StartSmallBoard();
  auto design = platform::AttachDbusEditor()->ActiveDocument();
  EXPECT_TRUE(IsFailure(Catch([&] { design->ImportNetList("/dev/zero"); }), 321,
                        "line 1: the line is longer than 1 MiB"));
  EXPECT_EQ(design->Name(), "small.asc") << "the stand-in serves on";
}

TEST_F(BusEditor, RefusedFaultRulesAreErrorRepliesNotACrash) {
  StartSmallBoard();
  ControlClient control;
  const Caught unknown = Catch([&] { control.InjectFault({"Via.Colour", 0, 70, "x", false}); });
  EXPECT_TRUE(IsFailure(unknown, err::kInvalidCall, "Unknown operation 'Via.Colour'"));
  const Caught negative = Catch([&] { control.InjectFault({"Via.PositionX", -1, 70, "x", true}); });
  EXPECT_TRUE(IsFailure(negative, err::kInvalidCall,
                        "The number of calls before the fault may not be negative (-1)"));
  auto items = platform::AttachDbusEditor()->ActiveDocument()->Vias()->Items();
  EXPECT_NO_THROW(items.at(0)->PositionX()) << "alive, and the refused rule is not in force";
}

TEST_F(BusEditor, WithoutABoardEveryDesignOperationFails) {
  sim.Start({});
  auto app = platform::AttachDbusEditor();
  EXPECT_EQ(app->Name(), "layout-sim");
  auto design = app->ActiveDocument();
  const std::function<void()> members[] = {
      [&] { design->FullName(); },
      [&] { design->Name(); },
      [&] { design->ElectricalLayerCount(); },
      [&] { design->unit(); },
      [&] { design->setUnit(4); },
      [&] { design->Vias(); },
      [&] { design->LayerName(1); },
      [&] { design->ExportASCII(folder.File("x.asc"), 32); },
      [&] { design->ImportNetList(folder.File("x.asc")); },
  };
  for (std::size_t i = 0; i < std::size(members); ++i) {
    const Caught caught = Catch(members[i]);
    ASSERT_TRUE(caught.failure) << "member " << i;
    EXPECT_EQ(caught.failure->number(), err::kObjectMissing) << "member " << i;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("x.asc")));
}

TEST_F(BusEditor, ConfigFolderComesFromTheOptionOrTheDefault) {
  sim.Start({.camDir = "/srv/cam jobs/"});
  auto app = platform::AttachDbusEditor();
  EXPECT_EQ(app->GetConfigParamString("directories", " CAMDir", " C:\\PADS Projects\\"),
            "/srv/cam jobs/");
  sim.Stop();
  sim.Start({});
  EXPECT_EQ(platform::AttachDbusEditor()->GetConfigParamString("directories", " CAMDir",
                                                               " C:\\PADS Projects\\"),
            " C:\\PADS Projects\\");
}

TEST_F(BusEditor, LockDepthAndQuitThroughTheControlInterface) {
  StartSmallBoard();
  auto app = platform::AttachDbusEditor();
  ControlClient control;
  app->lockserver();
  app->lockserver();
  app->unlockserver();
  EXPECT_EQ(control.LockDepth(), 1);
  control.Quit();
  sim.Stop();
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_FALSE(NameOwned());
}

TEST_F(BusEditor, SigtermEndsItCleanly) {
  StartSmallBoard();
  const auto pid = static_cast<pid_t>(sim.pid());
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  sim.Stop();
  EXPECT_EQ(sim.exitCode(), 0);
}

TEST_F(BusEditor, DroppedObjectsAreHandedBack) {
  StartSmallBoard();
  ControlClient control;
  {
    auto app = platform::AttachDbusEditor();
    auto vias = app->ActiveDocument()->Vias();
    for (int round = 0; round < 3; ++round) (void)vias->Items();
    EXPECT_GT(control.HandleCount(), 0u);
  }
  // The release is sent before this call on the same connection, so the
  // editor has handled it by the time it answers.
  EXPECT_EQ(control.HandleCount(), 0u);
}

TEST_F(BusEditor, LongEnumerationsAreHandedBackWhileStillAttached) {
  sim::GeneratorOptions options;
  options.layers = 6;
  options.vias = 3000;
  const std::string board = folder.File("many.asc");
  sim::WriteBoard(sim::GenerateBoard(options), board);
  sim.Start({.board = board});
  ControlClient control;
  auto app = platform::AttachDbusEditor();
  auto vias = app->ActiveDocument()->Vias();
  for (int walk = 0; walk < 5; ++walk) ASSERT_EQ(vias->Items().size(), 3000u);
  // Five walks handed out 15,000 via handles; all but the last unsent batch
  // must be back, or a long session grows the editor without bound.
  EXPECT_LT(control.HandleCount(), 1100u);
}

}  // namespace
}  // namespace quorvane
