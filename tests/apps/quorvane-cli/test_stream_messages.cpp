// The command line's reporter: every message one line on the error stream,
// in the order reported, whatever its severity; only errors count as such.

#include <gtest/gtest.h>

#include <sstream>

#include "apps/quorvane-cli/stream_messages.h"

namespace quorvane::cli {
namespace {

TEST(StreamMessages, WritesEverySeverityAsOneLineInTurn) {
  for (const bool answerOk : {false, true}) {
    SCOPED_TRACE(answerOk);
    std::ostringstream err;
    StreamMessages messages(err, answerOk);
    messages.Warning("Older drill files not written by this run: PVias7-8.drl");
    messages.Show("WriteFiles: 75 Not a regular file (PVias2-3.drl)");
    EXPECT_EQ(messages.AskOkCancel("No export folder defined.\r\nClick 'Ok' or Cancel."), answerOk);
    messages.Notice("Completed.\r\nJob file: PViasdrill.gbrjob");

    EXPECT_EQ(err.str(),
              "Older drill files not written by this run: PVias7-8.drl\n"
              "WriteFiles: 75 Not a regular file (PVias2-3.drl)\n"
              "No export folder defined. Click 'Ok' or Cancel.\n"
              "Completed. Job file: PViasdrill.gbrjob\n");
    EXPECT_EQ(messages.Count(Severity::kError), 1u);
    EXPECT_EQ(messages.Count(Severity::kWarning), 1u);
    EXPECT_EQ(messages.Count(Severity::kNotice), 1u);
  }
}

}  // namespace
}  // namespace quorvane::cli
