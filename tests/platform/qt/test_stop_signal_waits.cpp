// A stop signal ends the window program wherever it waits: a message box
// open (the start-up's, a run's closing one, an OK/Cancel question), the
// folder picker, a nested loop of a run, a dialog. The handler is the
// program's own; the signal is a real one, raised in this process.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <functional>

#include "platform/qt/folder_picker.h"
#include "platform/qt/messages.h"
#include "platform/qt/stop_signals.h"

namespace {

using quorvane::platform::EndProgramOnSignal;
using quorvane::platform::StopSignals;

struct WaitCase {
  const char* name;
  std::function<void()> wait;  // returns once what waits has ended
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class StopSignalWhileWaiting : public ::testing::TestWithParam<WaitCase> {};

TEST_P(StopSignalWhileWaiting, EndsTheWaitAndTheProgramWith128PlusTheSignal) {
  StopSignals stopSignals;
  bool runAskedToStop = false;
  EndProgramOnSignal(stopSignals, [&runAskedToStop] { runAskedToStop = true; });

  bool waitEnded = false;
  QTimer::singleShot(0, [&waitEnded] {
    GetParam().wait();
    waitEnded = true;
  });
  QTimer::singleShot(300, [] { std::raise(SIGTERM); });
  // Should the wait outlive the signal, the test still ends, and fails.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(-1); });
  const auto started = std::chrono::steady_clock::now();

  const int code = QCoreApplication::exec();

  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
  EXPECT_EQ(code, 128 + SIGTERM) << "after " << ms << " ms";
  EXPECT_TRUE(waitEnded);
  EXPECT_TRUE(runAskedToStop);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Waits, StopSignalWhileWaiting, ::testing::Values(
    WaitCase{"MessageBox", [] {
      quorvane::platform::QtMessages messages;
      messages.Show("No Layout session detected. Please check and click 'Refresh'.");
    }},
    WaitCase{"OkCancelQuestion", [] {
      quorvane::platform::QtMessages messages;
      EXPECT_FALSE(messages.AskOkCancel("No export folder defined."));
    }},
    WaitCase{"FolderPicker", [] {
      quorvane::platform::QtFolderPicker picker;
      EXPECT_FALSE(picker.PickFolder("Please browse to select export folder...", "/", nullptr));
    }},
    WaitCase{"Dialog", [] {
      QDialog dialog;
      dialog.exec();
    }},
    WaitCase{"AMessageBoxAfterTheSignal", [] {
      QEventLoop run;  // a run's own wait, ended by the signal
      run.exec();
      // The run's closing message must not hold the program up either.
      quorvane::platform::QtMessages messages;
      messages.Show("Cancelled.");
    }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
