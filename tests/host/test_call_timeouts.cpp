// The editor's timeouts and the one variable that changes them for tests.

#include "host/call_timeouts.h"

#include <gtest/gtest.h>

namespace quorvane::host {
namespace {

struct ParseCase {
  const char* text;
  // In the order long, liveness, normal, busy: "normal=2000" over the starting values {100, 200,
  // 300, 400} gives {100, 200, 2000, 400}.
  CallTimeouts expected;
};

class ParseTimeouts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTimeouts, ChangesOnlyWhatIsWellFormed) {
  // The four starting values differ, so a number stored under the wrong name, or a fallback taken
  // from another timeout, fails one of the comparisons below.
  const CallTimeouts t = ParseCallTimeouts(GetParam().text, {100, 200, 300, 400});
  EXPECT_EQ(t.longMs, GetParam().expected.longMs) << GetParam().text;
  EXPECT_EQ(t.livenessMs, GetParam().expected.livenessMs) << GetParam().text;
  EXPECT_EQ(t.normalMs, GetParam().expected.normalMs) << GetParam().text;
  EXPECT_EQ(t.busyMs, GetParam().expected.busyMs) << GetParam().text;
}

// The last row's number does not fit in 32 bits: normal keeps its 300 and gets neither a wrapped
// nor a clamped value.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseTimeouts,
    ::testing::Values(ParseCase{"", {100, 200, 300, 400}},
                      ParseCase{"normal=2000,liveness=500,long=9000,busy=3000",
                                {9000, 500, 2000, 3000}},
                      ParseCase{"normal=2000", {100, 200, 2000, 400}},
                      ParseCase{"busy=1500", {100, 200, 300, 1500}},
                      // Malformed entries leave their timeout alone, the rest apply.
                      ParseCase{"normal=0,long=-5,liveness=7,busy=0", {100, 7, 300, 400}},
                      ParseCase{"normal=2s,long,=5,other=9,liveness=400", {100, 400, 300, 400}},
                      ParseCase{"normal=99999999999", {100, 200, 300, 400}}));

}  // namespace
}  // namespace quorvane::host
