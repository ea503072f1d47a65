// The COM client against layout-sim.exe: what each member hands back, how
// the enumeration holds its vias, and how every way of failing reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "host/session.h"
#include "platform/com/dispatch.h"
#include "platform/com/editor.h"
#include "platform/com/failure.h"
#include "platform/com/vias.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "sim/model/sim_application.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"

namespace quorvane::platform {
namespace {

using ::testing::HasSubstr;
using testsupport::ComSimProcess;
using testsupport::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr const char* kGone = "The remote server machine does not exist or is unavailable";

// The failure a call ends with; fails the test when it does not fail.
Failure FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Failure& f) {
    return f;
  }
  ADD_FAILURE() << "the call did not fail";
  return Failure(0, "");
}

class ComEditorTest : public ::testing::Test {
 protected:
  ComEditorTest() : board(testsupport::WriteSmallBoard(boards)) {
    sim.Start({.board = board, .camDir = "C:\\Prüfung €\\cam"});
  }

  TempFolder boards{" Prüfung €"};
  std::string board;
  ComSimProcess sim;
};

TEST_F(ComEditorTest, ReadsWhatTheModelHolds) {
  sim::SimApplication expected;
  expected.OpenBoard(board);
  auto want = expected.ActiveDocument();
  auto app = AttachComEditor();
  auto design = app->ActiveDocument();

  EXPECT_EQ(app->Name(), "layout-sim");
  EXPECT_EQ(app->GetConfigParamString("directories", " CAMDir", " C:\\PADS Projects\\"),
            "C:\\Prüfung €\\cam");
  EXPECT_EQ(design->FullName(), want->FullName());
  EXPECT_EQ(design->Name(), "small.asc");
  EXPECT_EQ(design->ElectricalLayerCount(), 4);
  for (std::int16_t n = 1; n <= 4; ++n) EXPECT_EQ(design->LayerName(n), want->LayerName(n));
  EXPECT_EQ(design->unit(), host::units::kMils);
  design->setUnit(host::units::kMillimetres);
  EXPECT_EQ(sim.control().CurrentUnit(), host::units::kMillimetres);
  want->setUnit(host::units::kMillimetres);

  auto vias = design->Vias();
  const auto wantItems = want->Vias()->Items();
  EXPECT_EQ(vias->Count(), static_cast<std::int32_t>(wantItems.size()));
  const auto items = vias->Items();
  ASSERT_EQ(items.size(), wantItems.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    host::Via& via = *items[i];
    host::Via& w = *wantItems[i];
    EXPECT_EQ(via.Name(), w.Name());
    EXPECT_EQ(via.StartLayer(), w.StartLayer());
    EXPECT_EQ(via.EndLayer(), w.EndLayer());
    EXPECT_EQ(via.DrillSize(), w.DrillSize());
    EXPECT_EQ(via.PositionX(), w.PositionX());
    EXPECT_EQ(via.PositionY(), w.PositionY());
  }

  app->lockserver();
  EXPECT_EQ(sim.control().LockDepth(), 1);
  app->unlockserver();
  EXPECT_EQ(sim.control().LockDepth(), 0);
}

TEST_F(ComEditorTest, AttachesOnlyToARunningEditorAndSaysSoWith429) {
  sim.Stop();
  const Failure f = FailureOf([] { AttachComEditor(); });
  EXPECT_EQ(f.number(), 429);
  EXPECT_EQ(f.description(), "ActiveX component can't create object");
  std::shared_ptr<host::Application> none;
  EXPECT_EQ(host::ConnectToLayout(none, [] { return AttachComEditor(); }), host::kFalse);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ComEditorTest, AnEditorKilledBetweenCallsBreaksTheSessionUntilTheNextAttach) {
  std::shared_ptr<host::Application> session = AttachComEditor();
  auto design = session->ActiveDocument();
  ASSERT_EQ(design->Name(), "small.asc");
  sim.Kill();

  const Failure gone = FailureOf([&] { (void)design->Name(); });
  EXPECT_EQ(gone.number(), 462);
  EXPECT_EQ(gone.description(), kGone);
  // Broken: the next calls fail at once, without a round trip.
  const auto start = Clock::now();
  EXPECT_EQ(FailureOf([&] { (void)session->Name(); }).number(), 462);
  EXPECT_EQ(FailureOf([&] { session->lockserver(); }).number(), 462);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(host::IsLayoutAlive(session), host::kFalse);

  const host::Attacher attach = [] { return AttachComEditor(); };
  sim.Start({.board = board});
  ASSERT_EQ(host::ConnectToLayout(session, attach), host::kTrue);
  EXPECT_EQ(session->ActiveDocument()->Name(), "small.asc");
}

TEST_F(ComEditorTest, AnEditorEndingDuringACallIs462) {
  auto app = AttachComEditor();
  auto design = app->ActiveDocument();
  sim.control().InjectFault({"Document.FullName", 0, 1, "never seen", true});
  const Failure f = FailureOf([&] { (void)design->FullName(); });
  EXPECT_EQ(f.number(), 462);
  EXPECT_EQ(f.description(), kGone);
  EXPECT_EQ(FailureOf([&] { (void)app->Name(); }).number(), 462);
}

// The limits come from $QUORVANE_CALL_TIMEOUTS as on Linux: the liveness
// limit for the application's Name, the normal one for the rest.
struct TimeLimitCase {
  const char* limits;
  const char* operation;
  std::function<void(host::Application&)> call;
  const char* text;
};

class ComTimeLimitTest : public ComEditorTest, public ::testing::WithParamInterface<TimeLimitCase> {
 protected:
  ~ComTimeLimitTest() override { ::_putenv_s("QUORVANE_CALL_TIMEOUTS", ""); }
};

TEST_P(ComTimeLimitTest, ACallPastItsLimitBreaksTheSessionAndTheProgramGoesOn) {
  const TimeLimitCase& c = GetParam();
  ASSERT_EQ(::_putenv_s("QUORVANE_CALL_TIMEOUTS", c.limits), 0);
  auto app = AttachComEditor();
  auto design = app->ActiveDocument();
  sim.control().DelayOperation(c.operation, 2500);

  const auto start = Clock::now();
  const Failure f = FailureOf([&] { c.call(*app); });
  EXPECT_EQ(f.number(), 462);
  EXPECT_EQ(f.description(), c.text);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(FailureOf([&] { (void)design->Name(); }).number(), 462);
  EXPECT_EQ(FailureOf([&] { (void)app->Name(); }).number(), 462);

  // The editor itself was only busy: once it answers again, a new attach works.
  sim.control().DelayOperation(c.operation, 0);
  EXPECT_EQ(AttachComEditor()->ActiveDocument()->Name(), "small.asc");
}

// A run's guards on a session that broke: the unlock and the unit are still
// queued behind the call the editor never answered, so an editor that was
// only busy ends up unlocked and in its own unit once it answers again.
TEST_F(ComEditorTest, ABrokenSessionStillPutsTheEditorBackWhenItAnswersAgain) {
  ASSERT_EQ(::_putenv_s("QUORVANE_CALL_TIMEOUTS", "normal=300,liveness=20000"), 0);
  auto app = AttachComEditor();
  auto design = app->ActiveDocument();
  const std::int16_t unit = design->unit();
  app->lockserver();
  design->setUnit(host::units::kMillimetres);
  sim.control().DelayOperation("Document.FullName", 1500);

  EXPECT_EQ(FailureOf([&] { (void)design->FullName(); }).number(), 462);
  EXPECT_EQ(FailureOf([&] { design->setUnit(unit); }).number(), 462);
  EXPECT_EQ(FailureOf([&] { app->unlockserver(); }).number(), 462);
  EXPECT_EQ(FailureOf([&] { (void)design->Name(); }).number(), 462);

  // The control object waits for the stand-in, which is still in the delayed
  // call; the queued guards follow it.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while ((sim.control().LockDepth() != 0 || sim.control().CurrentUnit() != unit) &&
         Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), unit);
  sim.control().DelayOperation("Document.FullName", 0);
  ::_putenv_s("QUORVANE_CALL_TIMEOUTS", "");
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ComTimeLimitTest,
    ::testing::Values(TimeLimitCase{"normal=300,liveness=20000", "Document.FullName",
                                    [](host::Application& a) {
                                      (void)a.ActiveDocument()->FullName();
                                    },
                                    "The editor did not answer within 300 ms"},
                      TimeLimitCase{"normal=20000,liveness=400", "Application.Name",
                                    [](host::Application& a) { (void)a.Name(); },
                                    "The editor did not answer within 400 ms"}));

TEST_F(ComEditorTest, TheEditorsOwnFailuresKeepTheirNumberAndText) {
  auto design = AttachComEditor()->ActiveDocument();
  sim.control().InjectFault({"Document.FullName", 0, 1001, "Prüfung € misslungen", false});
  const Failure injected = FailureOf([&] { (void)design->FullName(); });
  EXPECT_EQ(injected.number(), 1001);
  EXPECT_EQ(injected.description(), "Prüfung € misslungen");

  const Failure index = FailureOf([&] { (void)design->LayerName(5); });
  EXPECT_EQ(index.number(), 9);
  EXPECT_EQ(index.description(), "Subscript out of range");
  const Failure unit = FailureOf([&] { design->setUnit(7); });
  EXPECT_EQ(unit.number(), 5);
  // An editor failure does not break the session.
  EXPECT_EQ(design->Name(), "small.asc");
}

TEST_F(ComEditorTest, WithoutAnOpenDesignEveryDesignMemberIs91) {
  sim.Start({});
  auto design = AttachComEditor()->ActiveDocument();
  const Failure f = FailureOf([&] { (void)design->Name(); });
  EXPECT_EQ(f.number(), 91);
  EXPECT_EQ(f.description(), "Object variable or With block variable not set");
}

// Calls the host interface cannot make: a member the editor lacks, and an
// argument of the wrong type, straight through IDispatch.
TEST_F(ComEditorTest, UnknownMembersAre438AndWrongArgumentsAre13) {
  CLSID clsid{};
  ASSERT_EQ(::CLSIDFromProgID(L"PowerPCB.application", &clsid), S_OK);
  com::ComPtr<IUnknown> running;
  ASSERT_EQ(::GetActiveObject(clsid, nullptr, running.out()), S_OK);
  com::ComPtr<IDispatch> app;
  ASSERT_EQ(running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(app.out())), S_OK);
  com::DispIdCache ids;

  const Failure unknown =
      FailureOf([&] { ids.Find(*app.get(), com::Kind::Application, "ExportGerber"); });
  EXPECT_EQ(unknown.number(), 438);
  EXPECT_EQ(unknown.description(), "Object doesn't support this property or method");

  com::Variant result;
  com::Invoke(*app.get(), ids.Find(*app.get(), com::Kind::Application, "ActiveDocument"), com::kGet,
              {}, result.get());
  const com::ComPtr<IDispatch> design = com::ToDispatch(*result);
  std::vector<com::Arg> notANumber;
  notANumber.push_back(com::Arg::ByRefString("Top"));
  com::Variant layer;
  const Failure mismatch = FailureOf([&] {
    com::Invoke(*design.get(), ids.Find(*design.get(), com::Kind::Design, "Layers"), com::kGet,
                notANumber, layer.get());
  });
  EXPECT_EQ(mismatch.number(), 13);
  EXPECT_EQ(mismatch.description(), "Type mismatch");

  // A member called with arguments it does not take is not supported, as an
  // unknown one: "vias(1)" once came back as a bare E_FAIL.
  for (const char* member : {"vias", "FullName", "unit"}) {
    SCOPED_TRACE(member);
    std::vector<com::Arg> one;
    one.push_back(com::Arg::Int32(1));
    com::Variant out;
    const Failure extra = FailureOf([&] {
      com::Invoke(*design.get(), ids.Find(*design.get(), com::Kind::Design, member), com::kGet, one,
                  out.get());
    });
    EXPECT_EQ(extra.number(), 438);
    EXPECT_EQ(extra.description(), "Object doesn't support this property or method");
  }
}

// COM starts a local server with "-Embedding" for a client that creates one
// of its classes; the stand-in once refused the word and exited 1, so no
// script could create "LayoutSim.Control". Started that way it serves, and
// ends as it does when started by hand.
TEST(ComStandIn, ServesWhenStartedByCom) {
  ComSimProcess embedded;
  embedded.Start({.extraArgs = {"-Embedding"}});
  EXPECT_EQ(embedded.control().LockDepth(), 0);
  embedded.Stop();
  EXPECT_EQ(embedded.exitCode(), 0);
}

TEST_F(ComEditorTest, ASecondStandInRefusesToTakeThePlace) {
  const testsupport::SimRun second = testsupport::RunLayoutSim({board});
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_THAT(second.errorOutput, HasSubstr("another editor already holds"));
  // The first one still serves.
  EXPECT_EQ(AttachComEditor()->Name(), "layout-sim");
  EXPECT_TRUE(sim.running());
}

// A board big enough for several batches.
class ComEnumerationTest : public ::testing::Test {
 protected:
  static constexpr int kVias = 600;  // three batches, the last one short
  ComEnumerationTest() {
    sim::GeneratorOptions options;
    options.layers = 6;
    options.vias = kVias;
    options.seed = 7;
    board = folder.File("many.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    sim.Start({.board = board});
  }
  TempFolder folder;
  std::string board;
  ComSimProcess sim;
};

TEST_F(ComEnumerationTest, ReadInOrderHoldsOneBatchOfViasAtATimeAndGivesEveryObjectBack) {
  testsupport::ComControl& control = sim.control();
  {
    auto design = AttachComEditor()->ActiveDocument();
    auto vias = design->Vias();
    const auto items = vias->Items();
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kVias));
    std::int32_t mostAlive = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      (void)items[i]->StartLayer();
      if (i % 100 == 99) mostAlive = std::max(mostAlive, control.HandleCount());
    }
    // The design, the collection, the enumerator and one batch; a released
    // batch may still be on its way back while the next is read.
    EXPECT_LE(mostAlive, 2 * static_cast<std::int32_t>(com::kViaBatch) + 3);
    EXPECT_EQ(control.CallCount("COM.Next"), (kVias + com::kViaBatch - 1) / com::kViaBatch);
    // Once the earlier batches are back, only the last one is held.
    const std::int32_t lastBatch = kVias - (kVias - 1) / com::kViaBatch * com::kViaBatch;
    EXPECT_EQ(testsupport::SettledHandleCount(control, lastBatch + 3), lastBatch + 3);
  }
  EXPECT_EQ(testsupport::SettledHandleCount(control, 0), 0);
}

TEST_F(ComEnumerationTest, ReadOutOfOrderFetchesTheViasBatchAgain) {
  auto design = AttachComEditor()->ActiveDocument();
  const auto items = design->Vias()->Items();
  sim::SimApplication expected;
  expected.OpenBoard(board);
  const auto want = expected.ActiveDocument()->Vias()->Items();
  for (std::size_t i : {599u, 3u, 300u, 299u, 0u}) {
    EXPECT_EQ(items[i]->Name(), want[i]->Name()) << i;
    EXPECT_EQ(items[i]->PositionX(), want[i]->PositionX()) << i;
  }
}

TEST_F(ComEnumerationTest, LooksEachMemberUpOncePerKindAndThenReadsWithOneInvoke) {
  testsupport::ComControl& control = sim.control();
  auto app = AttachComEditor();
  auto walk = [&] {
    auto design = app->ActiveDocument();
    for (const auto& via : design->Vias()->Items()) {
      (void)via->StartLayer();
      (void)via->PositionX();
    }
  };
  walk();
  // Application, ActiveDocument, Vias, Count, StartLayer, PositionX.
  EXPECT_EQ(control.CallCount("COM.GetIDsOfNames"), 6);
  control.ResetCallCounts();
  walk();
  EXPECT_EQ(control.CallCount("COM.GetIDsOfNames"), 0);
  // ActiveDocument, Vias, Count, _NewEnum, then two reads a via.
  EXPECT_EQ(control.CallCount("COM.Invoke"), 4 + 2 * kVias);
  EXPECT_EQ(control.CallCount("Vias.Items"), 1);
  EXPECT_EQ(control.CallCount("Via.StartLayer"), kVias);
}

// The machine-wide registration: a ProgID that names another server is left
// alone unless told, and ours is put back however the test ends.
class ComRegistrationTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kKey = L"Software\\Classes\\PowerPCB.application\\CLSID";
  ~ComRegistrationTest() override { (void)testsupport::RunLayoutSim({"--register", "--force"}); }

  static std::wstring Registered() {
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, kKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
      return {};
    }
    return value;
  }
  static void SetRegistered(const std::wstring& clsid) {
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kKey, nullptr, REG_SZ, clsid.c_str(),
                                static_cast<DWORD>((clsid.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
};

TEST_F(ComRegistrationTest, RefusesToTakeOverAnotherServersProgIdUnlessForced) {
  const std::wstring other = L"{12345678-1234-1234-1234-123456789ABC}";
  SetRegistered(other);

  const testsupport::SimRun refused = testsupport::RunLayoutSim({"--register"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.errorOutput, HasSubstr("already registered to another server"));
  EXPECT_EQ(Registered(), other);

  const testsupport::SimRun forced = testsupport::RunLayoutSim({"--register", "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.errorOutput;
  EXPECT_NE(Registered(), other);
  // Registering again over its own entry needs no force.
  EXPECT_EQ(testsupport::RunLayoutSim({"--register"}).exitCode, 0);
}

TEST_F(ComRegistrationTest, AnUnregisteredProgIdIsNoEditorEvenWithOneRunning) {
  TempFolder folder;
  ComSimProcess sim({.board = testsupport::WriteSmallBoard(folder)});
  ASSERT_EQ(testsupport::RunLayoutSim({"--unregister"}).exitCode, 0);
  EXPECT_EQ(Registered(), L"");
  const Failure f = FailureOf([] { AttachComEditor(); });
  EXPECT_EQ(f.number(), 429);
  EXPECT_EQ(f.description(), "ActiveX component can't create object");
}

}  // namespace
}  // namespace quorvane::platform
