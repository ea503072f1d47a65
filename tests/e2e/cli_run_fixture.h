#pragma once
// The command line (and the window program) as child processes against
// layout-sim on the suite's private bus: a settings home, an output folder
// and a copy of the programs of the test's own, the editor's state as every
// run must leave it.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/export/run_test_support.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane::clitest {

namespace fs = std::filesystem;
using quorvane::testsupport::ControlClient;
using quorvane::testsupport::SimProcess;
using quorvane::testsupport::TempFolder;

inline constexpr std::int16_t kMils = 2;

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Polls until the condition holds; false when it did not within timeoutMs.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    QThread::msleep(20);
  }
  return false;
}

class CliRunSafetyTest : public ::testing::Test {
 protected:
  CliRunSafetyTest() {
    // Open to the unprivileged child of the read-only settings test too.
    for (const TempFolder* f : {&boards, &out, &home, &cache, &bin}) {
      fs::permissions(f->path(), fs::perms::all);
    }
    // A copy of its own: the scratch files go beside the executable, and the
    // other suites' command lines must not race this one's for them.
    fs::copy_file(QUORVANE_CLI_PATH, cli);
    // The helper a program hands its put back to is looked for beside it.
    fs::copy_file(QUORVANE_PUTBACK_PATH, bin.File("quorvane-putback"));
  }

  // The editor journal: beside the run lock the environment names.
  std::string JournalFolder() const { return home.File("editor-journal"); }
  std::vector<std::string> JournalRecords() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(JournalFolder(), ec)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Processes of this test's copy of the put back helper still running.
  int HelpersRunning() const {
    int running = 0;
    const fs::path helper = fs::path(bin.File("quorvane-putback"));
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
      std::error_code linkEc;
      const fs::path exe = fs::read_symlink(entry.path() / "exe", linkEc);
      if (!linkEc && exe == helper) ++running;
    }
    return running;
  }

  // A board of the given size, in mils, the same every time.
  std::string GeneratedBoard(std::int32_t vias, std::int32_t layers = 6) {
    quorvane::sim::GeneratorOptions options;
    options.layers = layers;
    options.vias = vias;
    options.seed = 7;
    options.units = quorvane::sim::FileUnits::Mils;
    const std::string path = boards.File("generated.asc");
    quorvane::sim::WriteBoard(quorvane::sim::GenerateBoard(options), path);
    return path;
  }

  void StartSim(const std::string& board) {
    sim.Start({.board = board});
    // Patient: a delayed member keeps the stand-in busy for seconds.
    control = std::make_unique<ControlClient>(20000);
    ASSERT_EQ(control->CurrentUnit(), kMils);
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.path()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(cache.path()));
    env.insert("QUORVANE_RUN_LOCK", QString::fromStdString(home.File("run.lock")));
    env.remove("QUORVANE_CALL_TIMEOUTS");
    for (const auto& [name, value] : extraEnv) env.insert(name, value);
    for (const QString& name : removedEnv) env.remove(name);
    return env;
  }

  // program: the CLI unless given; wrapper words go before it (runuser ...).
  std::unique_ptr<QProcess> Start(const QStringList& args, const QStringList& wrapper = {},
                                  QString program = QString()) {
    if (program.isEmpty()) program = QString::fromStdString(cli);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    if (wrapper.isEmpty()) {
      process->start(program, args);
    } else {
      process->start(wrapper.front(), wrapper.mid(1) + QStringList{program} + args);
    }
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
  }

  static Finished Finish(QProcess& process, int timeoutMs = 60000) {
    // One that has ended already (a test waited on it meanwhile) is finished.
    if (process.state() != QProcess::NotRunning) {
      EXPECT_TRUE(process.waitForFinished(timeoutMs))
          << "still running after " << timeoutMs << " ms";
    }
    Finished f;
    f.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    f.out = process.readAllStandardOutput().toStdString();
    f.err = process.readAllStandardError().toStdString();
    return f;
  }

  Finished Cli(const QStringList& args) { return Finish(*Start(args)); }

  // drill into the out folder.
  QStringList Folder() const {
    return {"drill", "--folder", QString::fromStdString(out.path() + "/")};
  }

  std::int64_t Calls(const char* operation) const { return control->CallCounts()[operation]; }

  // The editor as every run must leave it.
  void ExpectEditorPutBack() const {
    EXPECT_EQ(control->LockDepth(), 0);
    EXPECT_EQ(control->CurrentUnit(), kMils);
    EXPECT_EQ(control->HandleCount(), 0u);
  }

  void PlantOldFile() { quorvane::testsupport::WriteFile(out.File("PVias1-2.drl"), kOld); }
  void ExpectOnlyTheOldFile() const {
    EXPECT_EQ(quorvane::testsupport::DrillFiles(out.path()),
              (std::map<std::string, std::string>{{"PVias1-2.drl", kOld}}));
  }

  static inline const std::string kOld = "M48\r\nold\r\nM30\r\n";
  TempFolder boards;
  TempFolder out;
  TempFolder home;
  TempFolder cache;
  TempFolder bin;
  const std::string cli = bin.File("quorvane-cli");
  std::vector<std::pair<QString, QString>> extraEnv;
  std::vector<QString> removedEnv;
  SimProcess sim;
  std::unique_ptr<ControlClient> control;
};

}  // namespace quorvane::clitest
