// The run's closing message picked from what the run found, for the
// combinations a whole run reaches only through a failing disk or a folder
// taken away mid-write.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "export/run_close.h"

namespace quorvane::exporting {
namespace {

// Checks how ClosingOf turns the facts of a run into a caption, a text and an outcome, one table
// row per combination and with no export run. A row starts from Facts and passes the result
// through With, CheckOnly or NothingKept, which change a copy and so can be nested. The single
// test body compares all three results. Expected texts are joined with CR LF in a fixed order: the
// main sentence, the job file, the findings, then the vias without a drill size.
struct CloseCase {
  const char* name;
  ClosingFacts facts;
  const char* caption;
  std::string text;
  RunOutcome outcome;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure;
// without it the struct would show as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// Vias found and kept are the starting state, so a row gets the "No vias" or the empty-limit text
// only by switching these flags off.
ClosingFacts Facts(bool reported, bool written, std::size_t filesDone) {
  ClosingFacts facts;
  facts.reported = reported;
  facts.written = written;
  facts.filesDone = filesDone;
  facts.anyHit = true;
  facts.anyKept = true;
  return facts;
}

// Sets both fields at once, so a row that wants just one passes an empty string for the other.
ClosingFacts With(ClosingFacts facts, const char* jobFileName, const char* findings) {
  facts.jobFileName = jobFileName;
  facts.findings = findings;
  return facts;
}

ClosingFacts CheckOnly(ClosingFacts facts) {
  facts.dryRun = true;
  return facts;
}

// anyHit stays true: vias were found but the limit dropped them all, which is what separates this
// from a design with none. The limit text comes back inside the message, as in "Partial vias less
// than 0.2".
ClosingFacts NothingKept(ClosingFacts facts) {
  facts.partialOnly = true;
  facts.anyKept = false;
  facts.limitText = "0.2";
  return facts;
}

class RunCloseTest : public ::testing::TestWithParam<CloseCase> {};

// The failure rows show how the text depends on two facts. With reported true, written false and
// filesDone 0 it says no drill file was replaced; filesDone 2, or written true with filesDone 0,
// makes it say the files are incomplete.
TEST_P(RunCloseTest, PicksOneMessageWithItsStatusAndOutcome) {
  const CloseCase& c = GetParam();
  const Closing closing = ClosingOf(c.facts);
  EXPECT_EQ(closing.caption, c.caption);
  EXPECT_EQ(closing.text, c.text);
  EXPECT_EQ(closing.outcome, c.outcome);
}

// Spelled out here, so a change in the wording ClosingOf produces fails the rows that use it.
constexpr const char* kDone = "Completed. See the *.drl files in the design file's location.";
constexpr const char* kCheckOnly = "Check only: no drill file was written.";
// This and kNoDrill go in as facts and are expected back word for word.
constexpr const char* kFindings = "2 holes closer than 0.1 mm.";
constexpr const char* kNoDrill = "3 vias have no drill size and are in no file.";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Closings, RunCloseTest, ::testing::Values(
    CloseCase{"Written", Facts(false, true, 3), "Completed.", kDone, RunOutcome::kCompleted},
    CloseCase{"JobFileThenFindings", With(Facts(false, true, 3), "PViasJob.gbrjob", kFindings),
              "Completed.", std::string(kDone) + "\r\nJob file: PViasJob.gbrjob\r\n" + kFindings,
              RunOutcome::kCompleted},
    CloseCase{"NothingReplaced", Facts(true, false, 0), "Completed with errors.",
              "Export finished with errors. No drill file was replaced.",
              RunOutcome::kCompletedWithErrors},
    // Some files in place when the placing failed: the set is half new.
    CloseCase{"PlacingFailedMidSet", Facts(true, false, 2), "Completed with errors.",
              "Export finished with errors. The drill files are incomplete.",
              RunOutcome::kCompletedWithErrors},
    // Written, but a tool table or a name failed on the way.
    CloseCase{"WrittenWithAnEarlierFailure", Facts(true, true, 0), "Completed with errors.",
              "Export finished with errors. The drill files are incomplete.",
              RunOutcome::kCompletedWithErrors},
    // A failure outranks the empty limit and drops the job file's line.
    CloseCase{"FailureBeforeNothingKept",
              With(NothingKept(Facts(true, false, 0)), "PViasJob.gbrjob", ""),
              "Completed with errors.", "Export finished with errors. No drill file was replaced.",
              RunOutcome::kCompletedWithErrors},
    CloseCase{"NothingKept", NothingKept(Facts(false, true, 3)), "Completed.",
              "Partial vias less than 0.2 leaves no via in any file.", RunOutcome::kNothingKept},
    CloseCase{"CheckOnlyWithFindings", With(CheckOnly(Facts(false, false, 0)), "", kFindings),
              "Completed.", std::string(kCheckOnly) + "\r\n" + kFindings, RunOutcome::kCompleted},
    CloseCase{"CheckOnlyWithAFailure", With(CheckOnly(Facts(true, false, 0)), "", kFindings),
              "Completed with errors.", std::string(kCheckOnly) + "\r\n" + kFindings,
              RunOutcome::kCompletedWithErrors},
    // The vias without a drill size come last, whichever message closes.
    CloseCase{"NoDrillAfterFindings", [] { ClosingFacts f = With(Facts(false, true, 3), "", kFindings);
                                           f.noDrill = kNoDrill; return f; }(),
              "Completed.", std::string(kDone) + "\r\n" + kFindings + "\r\n" + kNoDrill,
              RunOutcome::kCompleted},
    CloseCase{"NoDrillAfterAFailure", [] { ClosingFacts f = Facts(true, false, 0);
                                           f.noDrill = kNoDrill; return f; }(),
              "Completed with errors.",
              std::string("Export finished with errors. No drill file was replaced.\r\n") + kNoDrill,
              RunOutcome::kCompletedWithErrors},
    CloseCase{"NoHoles", [] { ClosingFacts f = Facts(false, true, 3); f.anyHit = false;
                              f.anyKept = false; return f; }(),
              "Completed.", "No vias in current design.", RunOutcome::kCompleted}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace quorvane::exporting
