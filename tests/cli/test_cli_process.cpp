// The quorvane-cli program itself on a private bus with layout-sim: what a
// script sees of it, exit codes included.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "tests/run/run_test_support.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace {

using quorvane::testsupport::SimProcess;
using quorvane::testsupport::TempFolder;

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class CliProcessTest : public ::testing::Test {
 protected:
  CliProcessTest() { board = quorvane::testsupport::WriteSmallBoard(boards); }

  Finished Cli(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A settings home of this test's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.path()));
    // And a run lock of its own: suites run side by side.
    env.insert(QStringLiteral("QUORVANE_RUN_LOCK"), QString::fromStdString(home.path() + "/run.lock"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUORVANE_CLI_PATH), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    Finished f;
    f.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    f.out = process.readAllStandardOutput().toStdString();
    f.err = process.readAllStandardError().toStdString();
    return f;
  }

  TempFolder boards;
  TempFolder out;
  TempFolder home;
  std::string board;
};

TEST_F(CliProcessTest, ExportsTheEditorsBoardAndExitsZero) {
  SimProcess sim({.board = board, .camDir = out.path() + "/"});
  const Finished f = Cli({"drill"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.out,
            "Connected to small.asc\n4 electrical layers\n\nTotal 4 vias.\n"
            "Processing 0 of 2.\nProcessing 1 of 2.\nProcessing 2 of 2.\nCompleted.\n");
  EXPECT_EQ(f.err, "Completed. See the *.drl files in the design file's location.\n");
  EXPECT_EQ(quorvane::runtest::DrillFiles(out.path()), quorvane::runtest::SmallBoardDrillFiles());
}

TEST_F(CliProcessTest, AMessageEndingTheRunExitsOne) {
  SimProcess sim({.board = board, .camDir = out.path() + "/"});
  const Finished f = Cli({"drill", "--max", "abc"});
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err, "The value for 'Partial vias less than' must be numeric.\n");
  EXPECT_TRUE(quorvane::runtest::DrillFiles(out.path()).empty());
}

TEST_F(CliProcessTest, NoEditorOnTheBusExitsOne) {
  const Finished f = Cli({"drill", "--folder", QString::fromStdString(out.path() + "/")});
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err, "No Layout session detected. Please check and click 'Refresh'.\n");
}

TEST_F(CliProcessTest, UsageErrorsExitTwo) {
  for (const QStringList& args :
       {QStringList{}, QStringList{"export"}, QStringList{"drill", "--offset-x"}}) {
    const Finished f = Cli(args);
    EXPECT_EQ(f.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_NE(f.err.find("usage: quorvane-cli"), std::string::npos) << f.err;
  }
}

}  // namespace
