// The drill export run by quorvane-cli (and the window program) as child
// processes against layout-sim, with the editor misbehaving: frozen for a
// while or for good, failing every via, a run stopped by a signal, two runs
// at once, a settings file that cannot be written, a busy import. What must
// hold every time: no drill file written or changed by a run that did not
// complete, the editor unlocked and in its own unit, every handle back.

#include <QSettings>
#include <csignal>

#include "tests/e2e/cli_run_fixture.h"

namespace {

using namespace quorvane::clitest;

// Frozen mid-reading: the first call past the timeout breaks the session, so
// the run ends after one timeout whether the editor wakes or not, and writes
// nothing. An editor that wakes finds itself unlocked and in its own unit.
class FrozenMidRun : public CliRunSafetyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FrozenMidRun, CostsOneTimeoutAndWritesNothing) {
  const bool thaws = GetParam();
  StartSim(GeneratedBoard(3000));
  PlantOldFile();
  extraEnv = {{"QUORVANE_CALL_TIMEOUTS", "normal=1500,liveness=1500"}};
  auto cli = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.StartLayer") >= 100; }));
  sim.Freeze();
  if (thaws) {
    QThread::msleep(3000);
    sim.Thaw();
  }
  // 3000 vias at one timeout each would take 75 minutes.
  const Finished f = Finish(*cli, 30000);
  if (!thaws) sim.Thaw();
  // An editor that went away would fail the run with "unavailable" instead
  // of the timeout: then whether it ended, and how, tells why (its own
  // standard error is this suite's).
  ASSERT_TRUE(sim.running()) << "layout-sim ended, exit code " << sim.exitCode() << "; " << f.err;

  EXPECT_EQ(f.exitCode, 1);
  const std::size_t newline = f.err.find('\n');
  ASSERT_NE(newline, std::string::npos) << f.err;
  EXPECT_EQ(f.err.rfind("Error 462 The editor did not answer within 1500 ms in function '", 0), 0u)
      << f.err;
  EXPECT_TRUE(f.err.substr(newline + 1)
                  .ends_with(" of 3000 vias could not be read. No drill files were written.\n"))
      << f.err;
  EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 2) << f.err;
  ExpectOnlyTheOldFile();
  EXPECT_EQ(control->LockDepth(), 0);
  EXPECT_EQ(control->CurrentUnit(), kMils);
}

INSTANTIATE_TEST_SUITE_P(Editor, FrozenMidRun, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Thaws" : "StaysFrozen"; });

// A layer read failing on every via: one report, one count, nothing written.
TEST_F(CliRunSafetyTest, AViaReadFailingEverywhereIsReportedOnceAndWritesNothing) {
  StartSim(GeneratedBoard(500));
  PlantOldFile();
  control->InjectFault({"Via.StartLayer", 0, 70, "Permission denied", false});
  const Finished f = Cli(Folder());
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err,
            "Error 70 Permission denied in function 'IsLayer'.\n"
            "500 of 500 vias could not be read. No drill files were written.\n");
  ExpectOnlyTheOldFile();
  control->ClearFaults();
  ExpectEditorPutBack();
}

struct SignalCase {
  const char* name;
  int signal;
  int times;  // sent back to back: later ones must not cut the guards short
};

class StopSignal : public CliRunSafetyTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StopSignal, EndsTheRunThroughItsGuardsWithExit128PlusTheSignal) {
  const SignalCase& c = GetParam();
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  PlantOldFile();
  // A slow editor keeps the run in its reading long enough to be signalled.
  control->DelayOperation("Via.PositionX", 300);
  auto cli = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.StartLayer") >= 1; }));
  for (int i = 0; i < c.times; ++i) ::kill(static_cast<pid_t>(cli->processId()), c.signal);
  const Finished f = Finish(*cli);
  control->DelayOperation("Via.PositionX", 0);

  EXPECT_EQ(f.exitCode, 128 + c.signal) << f.err;
  EXPECT_TRUE(f.out.ends_with("Cancelled.\n")) << f.out;
  EXPECT_EQ(f.err, "");
  ExpectOnlyTheOldFile();
  // The editor, still working off the reads in flight, may answer the unlock
  // and unit restore only after the program has ended: the helper it handed
  // them to then holds an object of its own until it is done.
  EXPECT_TRUE(WaitFor([&] { return JournalRecords().empty() && HelpersRunning() == 0; }))
      << HelpersRunning() << " helpers, " << JournalRecords().size() << " records";
  ExpectEditorPutBack();
}

// Every signal whose default would end the program goes through the guards.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(
    SignalCase{"Int", SIGINT, 1},         SignalCase{"Term", SIGTERM, 1},
    SignalCase{"Hup", SIGHUP, 1},         SignalCase{"IntTwice", SIGINT, 2},
    SignalCase{"TermThrice", SIGTERM, 3}, SignalCase{"Quit", SIGQUIT, 1},
    SignalCase{"Alrm", SIGALRM, 1},       SignalCase{"Usr1", SIGUSR1, 1},
    SignalCase{"Usr2", SIGUSR2, 1},       SignalCase{"Xcpu", SIGXCPU, 1},
    SignalCase{"Xfsz", SIGXFSZ, 1},       SignalCase{"Vtalrm", SIGVTALRM, 1},
    SignalCase{"Prof", SIGPROF, 1},       SignalCase{"Poll", SIGPOLL, 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A second CLI while one runs is refused before it touches anything, its
// --prefix included; the first run names its files from its own prefix even
// when the stored one changes under it (as the window's box would do).
TEST_F(CliRunSafetyTest, ASecondRunIsRefusedAndTheFirstKeepsItsPrefix) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  control->DelayOperation("Via.PositionX", 300);
  // One call at a time: with the reads in flight queued in the stand-in, the
  // test's own questions would wait behind all of them, until the first run
  // is nearly done.
  extraEnv = {{"QUORVANE_READS_IN_FLIGHT", "1"}};
  auto first = Start(Folder() + QStringList{"--prefix", "FIRST"});
  ASSERT_TRUE(WaitFor([&] { return control->LockDepth() == 1; }));
  const std::int64_t locks = Calls("Application.lockserver");

  const Finished second = Cli(Folder() + QStringList{"--prefix", "FROMCLI"});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.err, "Another drill export is running.\n");
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(Calls("Application.lockserver"), locks);
  QSettings store(QString::fromStdString(home.File("Tavo.ini")), QSettings::IniFormat);
  EXPECT_EQ(store.value("quorvane/FNprefix").toString(), "FIRST");
  store.setValue("quorvane/FNprefix", "CHANGED");
  store.sync();

  control->DelayOperation("Via.PositionX", 0);
  const Finished f = Finish(*first);
  EXPECT_EQ(f.exitCode, 0) << f.err;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : quorvane::testsupport::DrillFiles(out.path()))
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST1-2.drl", "FIRST2-3.drl", "FIRST3-4.drl"}));
  ExpectEditorPutBack();
}

// A run killed outright cannot let go of its lock; the next run takes it over
// instead of being refused for good.
TEST_F(CliRunSafetyTest, TheLockOfAKilledRunIsTakenOver) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  control->DelayOperation("Via.PositionX", 300);
  auto killed = Start(Folder());
  // The lock comes before the run's first object: wait until it holds both.
  ASSERT_TRUE(WaitFor([&] { return control->LockDepth() == 1 && control->HandleCount() > 0; }))
      << control->LockDepth() << " " << control->HandleCount();
  killed->kill();
  killed->waitForFinished(10000);
  ASSERT_TRUE(fs::exists(home.File("run.lock")));
  control->DelayOperation("Via.PositionX", 0);
  // A client killed outright gives no object back; the editor takes them
  // back once it has left the bus (once 20002 stayed for good).
  EXPECT_TRUE(WaitFor([&] { return control->HandleCount() == 0; }, 5000)) << control->HandleCount();

  const Finished f = Cli(Folder());
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(quorvane::testsupport::DrillFiles(out.path()),
            quorvane::testsupport::SmallBoardDrillFiles());
}

// A settings file that cannot be written (read-only, for a user who is not
// root) or cannot be read (corrupt) never gives files without their prefix:
// the read-only one still names them from the stored prefix and completes
// (a setting that cannot be kept is not reported); a corrupt one is named
// once and the run goes on with the defaults, the prefix "PVias" included.
struct StoreCase {
  const char* name;
  const char* contents;
  bool asNobody;
  int exitCode;
  std::vector<std::string> files;
  std::string err;
};

class BrokenStore : public CliRunSafetyTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(BrokenStore, NeverNamesFilesWithoutTheirPrefix) {
  const StoreCase& c = GetParam();
  QStringList wrapper;
  if (c.asNobody) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the command line as nobody";
    wrapper = {"runuser", "-u", "nobody", "--"};
  }
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  const std::string ini = quorvane::testsupport::WriteFile(home.File("Tavo.ini"), c.contents);
  fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Nobody may create files beside it either, so the store stays unwritable.
  fs::permissions(home.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  extraEnv = {{"QUORVANE_RUN_LOCK", QString::fromStdString(cache.File("run.lock"))}};

  const Finished f = Finish(*Start(Folder(), wrapper));

  EXPECT_EQ(f.exitCode, c.exitCode) << f.err;
  std::string err = c.err;
  if (const std::size_t at = err.find("{ini}"); at != std::string::npos) err.replace(at, 5, ini);
  EXPECT_EQ(f.err, err);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : quorvane::testsupport::DrillFiles(out.path()))
    names.push_back(name);
  EXPECT_EQ(names, c.files);
  ExpectEditorPutBack();
}

INSTANTIATE_TEST_SUITE_P(
    Stores, BrokenStore,
    ::testing::Values(StoreCase{"ReadOnly",
                                "[quorvane]\nFNprefix=Mine\n",
                                true,
                                0,
                                {"Mine1-2.drl", "Mine2-3.drl", "Mine3-4.drl"},
                                "Completed. See the *.drl files in the design file's location.\n"},
                      StoreCase{"Corrupt",
                                "[quorvane\n\x01\xff=\n",
                                false,
                                0,
                                {"PVias1-2.drl", "PVias2-3.drl", "PVias3-4.drl"},
                                "Settings file '{ini}' cannot be read (line 1); Quorvane runs "
                                "with defaults and will not change it.\n"
                                "Completed. See the *.drl files in the design file's location.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The import of the via setup may take as long as its own timeout allows,
// whatever the timeout of the other members: a 7-second import succeeds with
// every other member held to 2 s, and fails once its own is 2 s too.
struct ImportCase {
  const char* name;
  const char* timeouts;
  int exitCode;
  const char* error;
};

class SlowImport : public CliRunSafetyTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(SlowImport, WaitsForTheImportsOwnTimeout) {
  const ImportCase& c = GetParam();
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  control->DelayOperation("Document.ImportNetList", 7000);
  extraEnv = {{"QUORVANE_CALL_TIMEOUTS", c.timeouts}};
  const Finished f = Cli({"viadefs", "--prefix", "SLOW"});
  control->DelayOperation("Document.ImportNetList", 0);
  EXPECT_EQ(f.exitCode, c.exitCode) << f.err;
  EXPECT_EQ(f.err, c.error);
  EXPECT_EQ(Calls("Document.ImportNetList"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Timeouts, SlowImport,
    ::testing::Values(ImportCase{"LongTimeout", "normal=2000,liveness=2000", 0, ""},
                      ImportCase{"ShortTimeout", "normal=2000,liveness=2000,long=2000", 1,
                                 "Error 462 The editor did not answer within 2000 ms in "
                                 "function 'WriteViasToLayout'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The window program ends on SIGTERM as the command line does, by 128 + 15.
TEST_F(CliRunSafetyTest, TheWindowProgramExitsOnSigtermWith143) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  extraEnv = {{"QT_QPA_PLATFORM", "offscreen"}};
  auto window = Start({}, {}, QStringLiteral(QUORVANE_WINDOW_PATH));
  // The start-up has asked the editor for its folder: the window is up.
  ASSERT_TRUE(WaitFor([&] { return Calls("Application.GetConfigParamString") >= 1; }));
  QThread::msleep(200);
  ::kill(static_cast<pid_t>(window->processId()), SIGTERM);
  const Finished f = Finish(*window, 20000);
  EXPECT_EQ(f.exitCode, 143) << f.err;
  ExpectEditorPutBack();
}

}  // namespace
