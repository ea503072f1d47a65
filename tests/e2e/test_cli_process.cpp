// The quorvane-cli program itself on a private bus with layout-sim: what a
// script sees of it, exit codes included.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include "tests/export/run_test_support.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"

namespace {

using quorvane::testsupport::SimProcess;
using quorvane::testsupport::TempFolder;

// Holds what one child run leaves behind. exitCode is the program's own code only after a normal
// exit; a crash or a killing signal leaves -1, which matches none of the codes 0, 1 and 2 the
// tests expect.
struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class CliProcessTest : public ::testing::Test {
 protected:
  // The folders are members, so they already exist when this body writes the board into one of
  // them.
  CliProcessTest() { board = quorvane::testsupport::WriteSmallBoard(boards); }

  // Runs the program to its end and returns both streams whole. The child inherits the test
  // process's environment; an empty locale leaves the inherited one in place.
  Finished Cli(const QStringList& args, const QString& locale = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LC_NUMERIC and the other categories, so an inherited setting cannot override
    // the locale under test.
    if (!locale.isEmpty()) {
      env.insert(QStringLiteral("LC_ALL"), locale);
      env.insert(QStringLiteral("LANG"), locale);
    }
    // A settings home of this test's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.path()));
    // And a run lock of its own: suites run side by side.
    env.insert(QStringLiteral("QUORVANE_RUN_LOCK"),
               QString::fromStdString(home.path() + "/run.lock"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUORVANE_CLI_PATH), args);
    // An ASSERT cannot stand in a function that returns a value. After 60 s the test is marked
    // failed but runs on, and QProcess kills the child when it is destroyed.
    EXPECT_TRUE(process.waitForFinished(60000));
    Finished f;
    f.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    f.out = process.readAllStandardOutput().toStdString();
    f.err = process.readAllStandardError().toStdString();
    return f;
  }

  // Kept apart so that a search of the output folder never meets the board, the settings or the
  // lock. Runs within one test share the home folder.
  TempFolder boards;
  TempFolder out;
  TempFolder home;
  std::string board;
};

TEST_F(CliProcessTest, ExportsTheEditorsBoardAndExitsZero) {
  SimProcess sim({.board = board, .camDir = out.path() + "/"});
  // No --folder is given, so the files must land in the camDir handed to the simulator.
  const Finished f = Cli({"drill"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  // The count starts at 0, so "of 2" stands for three lines.
  EXPECT_EQ(f.out,
            "Connected to small.asc\n4 electrical layers\n\nTotal 4 vias.\n"
            "Processing 0 of 2.\nProcessing 1 of 2.\nProcessing 2 of 2.\nCompleted.\n");
  EXPECT_EQ(f.err, "Completed. See the *.drl files in the design file's location.\n");
  EXPECT_EQ(quorvane::testsupport::DrillFiles(out.path()),
            quorvane::testsupport::SmallBoardDrillFiles());
}

TEST_F(CliProcessTest, AMessageEndingTheRunExitsOne) {
  SimProcess sim({.board = board, .camDir = out.path() + "/"});
  const Finished f = Cli({"drill", "--max", "abc"});
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err, "The value for 'Partial vias less than' must be numeric.\n");
  EXPECT_TRUE(quorvane::testsupport::DrillFiles(out.path()).empty());
}

TEST_F(CliProcessTest, NoEditorOnTheBusExitsOne) {
  // The folder is given, so that only the editor is lacking.
  const Finished f = Cli({"drill", "--folder", QString::fromStdString(out.path() + "/")});
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err, "No Layout session detected. Start the editor (or layout-sim) and run again.\n");
}

// The locales that write their own digits, U+2212 or a direction mark with
// their numbers; the files must be the same bytes in all of them.
TEST_F(CliProcessTest, DrillFilesAreTheSameBytesInEveryLocale) {
  SimProcess sim({.board = board, .camDir = out.path() + "/"});
  for (const char* locale :
       {"ar_EG.UTF-8", "fa_IR.UTF-8", "bn_BD.UTF-8", "mr_IN.UTF-8", "sv_SE.UTF-8", "fi_FI.UTF-8",
        "he_IL.UTF-8", "ur_PK.UTF-8", "de_DE.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    // A fresh folder for each locale: files left by an earlier pass would otherwise satisfy the
    // comparison.
    TempFolder folder;
    const Finished f = Cli({"drill", "--folder", QString::fromStdString(folder.path() + "/")},
                           QString::fromLatin1(locale));
    EXPECT_EQ(f.exitCode, 0) << f.err;
    EXPECT_EQ(quorvane::testsupport::DrillFiles(folder.path()),
              quorvane::testsupport::SmallBoardDrillFiles());
  }
}

// Grouped numbers were read as thousands: "0,125" ran as an offset of 125 mm.
TEST_F(CliProcessTest, GroupedNumbersAreNotNumbers) {
  SimProcess sim({.board = board, .camDir = out.path() + "/"});
  struct Case {
    const char* locale;
    QStringList args;
    const char* err;
  };
  // With German grouping "1.500" would read as 1500. "inf" and "NaN" have no grouping, but many
  // parsers take them as numbers. A bad offset and a bad --max end in different messages.
  const Case cases[] = {
      {"C", {"--offset-x", "0,125"}, "Error 13 Type mismatch in 'cmdRun'.\n"},
      {"en_US.UTF-8", {"--offset-y", "1,000"}, "Error 13 Type mismatch in 'cmdRun'.\n"},
      {"de_DE.UTF-8", {"--offset-x", "1.500"}, "Error 13 Type mismatch in 'cmdRun'.\n"},
      {"C", {"--max", "0,150"}, "The value for 'Partial vias less than' must be numeric.\n"},
      {"C", {"--max", "inf"}, "The value for 'Partial vias less than' must be numeric.\n"},
      {"sv_SE.UTF-8",
       {"--max", "NaN"},
       "The value for 'Partial vias less than' must be numeric.\n"},
  };
  for (const Case& c : cases) {
    // The inner parentheses make a std::string first; without them two char pointers would be
    // added, which does not compile.
    SCOPED_TRACE(c.locale + (" " + c.args.join(' ').toStdString()));
    const Finished f = Cli(QStringList{"drill"} + c.args, QString::fromLatin1(c.locale));
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_EQ(f.err, c.err);
    // The folder is shared by all cases, so a file written by one fails the later ones too.
    EXPECT_TRUE(quorvane::testsupport::DrillFiles(out.path()).empty());
  }
}

// No simulator is started: help must work without an editor.
TEST_F(CliProcessTest, EachCommandPrintsItsUsageOnHelp) {
  for (const char* command : {"drill", "viadefs"}) {
    for (const char* help : {"--help", "-h"}) {
      const Finished f = Cli({command, help});
      EXPECT_EQ(f.exitCode, 0) << command << " " << help;
      // rfind from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(f.out.rfind(std::string("usage: quorvane-cli ") + command, 0), 0u) << f.out;
      EXPECT_EQ(f.err, "");
    }
  }
}

// The PNG goes through Qt SVG on the offscreen platform, with or without a
// display; JSON alone on standard output.
TEST_F(CliProcessTest, WritesTheStackupAsPngAndTheReportAsJson) {
  SimProcess sim({.board = board, .camDir = out.path() + "/"});
  const std::string png = out.path() + "/stackup.png";
  const Finished f = Cli({"drill", "--json", "--stackup", QString::fromStdString(png)});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  const std::string bytes = quorvane::testsupport::ReadBytes(png);
  // Stops here if the file is missing its content, before substr and the signature check.
  ASSERT_GT(bytes.size(), 8u);
  // The eight-byte PNG signature.
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  QJsonParseError error;
  // fromJson rejects text around the document, so a progress line on standard output would fail
  // the parse.
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(f.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << f.out;
  EXPECT_EQ(doc.object()["files"].toArray().size(), 3);
  EXPECT_EQ(f.err, "Completed. See the *.drl files in the design file's location.\n");
}

// Covers no command, an unknown command and an option without its value. No simulator runs, yet
// the code must be 2, not the 1 of a missing editor.
TEST_F(CliProcessTest, UsageErrorsExitTwo) {
  for (const QStringList& args :
       {QStringList{}, QStringList{"export"}, QStringList{"drill", "--offset-x"}}) {
    const Finished f = Cli(args);
    EXPECT_EQ(f.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_NE(f.err.find("usage: quorvane-cli"), std::string::npos) << f.err;
  }
}

}  // namespace
