// The reporter every command says its messages through: what it counts
// under each severity, the order it says them in, and what a mark sees.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/support/fake_services.h"

namespace quorvane {
namespace {

using testsupport::RecordingMessages;

TEST(Reporter, SaysEachMessageInTurnAndCountsItUnderItsSeverity) {
  RecordingMessages messages;
  messages.Notice("settings run on defaults");
  messages.Show("Error 75 Path/File access error in function 'GetpaSetting'.");
  EXPECT_TRUE(messages.AskOkCancel("No export folder defined."));
  messages.Warning("Older drill files not written by this run: PVias7-8.drl");
  messages.Report(Severity::kNotice, "Completed.");

  EXPECT_EQ(
      messages.shown,
      (std::vector<std::string>{
          "settings run on defaults", "Error 75 Path/File access error in function 'GetpaSetting'.",
          "No export folder defined.", "Older drill files not written by this run: PVias7-8.drl",
          "Completed."}));
  EXPECT_EQ(messages.severities,
            (std::vector<std::optional<Severity>>{Severity::kNotice, Severity::kError, std::nullopt,
                                                  Severity::kWarning, Severity::kNotice}));
  // A question is asked, not reported: it counts under no severity.
  EXPECT_EQ(messages.Count(Severity::kError), 1u);
  EXPECT_EQ(messages.Count(Severity::kWarning), 1u);
  EXPECT_EQ(messages.Count(Severity::kNotice), 2u);
}

// A reporter outlives the step that marks it (the window's says every
// command's messages): the mark sees the errors after it, and only errors.
TEST(ReportMark, SeesOnlyTheErrorsReportedAfterIt) {
  RecordingMessages messages;
  messages.Show("an earlier command's failure");
  const ReportMark mark(messages);
  EXPECT_FALSE(mark.ErrorsSince());

  messages.Notice("news");
  messages.Warning("something to look at");
  messages.AskOkCancel("go on?");
  EXPECT_FALSE(mark.ErrorsSince());

  messages.Report(Severity::kError, "this step's failure");
  EXPECT_TRUE(mark.ErrorsSince());
  EXPECT_FALSE(ReportMark(messages).ErrorsSince());
}

}  // namespace
}  // namespace quorvane
