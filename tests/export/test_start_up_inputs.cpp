// The start-up fill the window and the command line share: what lands where
// and in which order, what it stores, and how far it gets when the store
// fails.

#include "export/start_up_inputs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/keys.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"

namespace quorvane::exporting {
namespace {

namespace keys = settings::keys;

sim::SimOptions WithCamDir() {
  sim::SimOptions options;
  options.camDir = "/cam/";
  options.hasCamDir = true;
  return options;
}

class RecordingTarget : public StartUpTarget {
 public:
  void SetExportFolder(const std::string& text) override { log.push_back("folder " + text); }
  void SetPrefix(const std::string& text) override { log.push_back("prefix " + text); }
  void SetSizeLimit(const std::string& text) override { log.push_back("limit " + text); }
  void SetPartialOnly(bool partialOnly) override {
    log.push_back(partialOnly ? "partial on" : "partial off");
  }
  void SetOffsets(const std::string& x, const std::string& y) override {
    log.push_back("offsets " + x + " " + y);
  }
  void SetAttributes(bool attributes) override {
    log.push_back(attributes ? "attributes on" : "attributes off");
  }
  std::vector<std::string> log;
};

struct FillCase {
  const char* name;
  std::map<std::string, std::string> stored;
  std::string failingKey;
  std::vector<std::string> log;  // what reached the target, in order
  // true, false: what the fill returned; nullopt: it threw.
  std::optional<bool> whole;
  std::vector<std::string> shown;
  std::map<std::string, std::string> storedAfter;
};

class StartUpFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(StartUpFillTest, FillsInTheWindowsOrderAndSaysWhatItReported) {
  const FillCase& c = GetParam();
  sim::SimApplication editor(WithCamDir());
  testsupport::FakeServices fakes;
  fakes.store.values = c.stored;
  if (!c.failingKey.empty()) {
    fakes.store.readFailure = Failure(1001, "Injected fault");
    fakes.store.readFailureKey = c.failingKey;
  }
  RecordingTarget target;

  std::optional<bool> whole;
  try {
    FillStartUpInputs(editor, fakes.services, target);
    whole = fakes.messages.Count(Severity::kError) == 0;
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), 1001);
  }

  EXPECT_EQ(target.log, c.log);
  EXPECT_EQ(whole, c.whole);
  EXPECT_EQ(fakes.messages.shown, c.shown);
  EXPECT_EQ(fakes.store.values, c.storedAfter);
}

using Stored = std::map<std::string, std::string>;
using Log = std::vector<std::string>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stores, StartUpFillTest, ::testing::Values(
    FillCase{"FirstStartStoresTheShownPrefix", {}, "",
             Log{"folder /cam/", "prefix PVias", "limit 0", "partial off", "offsets 0 0",
                 "attributes off"},
             true, {}, Stored{{keys::kFNprefix, "PVias"}}},
    FillCase{"StoredValues",
             Stored{{keys::kFNprefix, "J-"}, {keys::kPartialonly, "True"}, {keys::kPartialmaxsize, "0.25"},
                    {keys::kX2attributes, "True"}}, "",
             Log{"folder /cam/", "prefix J-", "limit 0.25", "partial on", "offsets 0 0",
                 "attributes on"},
             true, {},
             Stored{{keys::kFNprefix, "J-"}, {keys::kPartialonly, "True"}, {keys::kPartialmaxsize, "0.25"},
                    {keys::kX2attributes, "True"}}},
    // Reported, and the default shown without storing it over the value
    // that could not be read.
    FillCase{"UnreadablePrefixIsReportedAndFillingGoesOn", {}, keys::kFNprefix,
             Log{"folder /cam/", "prefix PVias", "limit 0", "partial off", "offsets 0 0",
                 "attributes off"},
             false, {"Error 1001 Injected fault in function 'GetpaSetting'."}, {}},
    // The attributes choice comes last: every box before it is filled.
    FillCase{"UnreadableAttributesChoiceEndsTheFillLast", Stored{{keys::kFNprefix, "J-"}},
             keys::kX2attributes,
             Log{"folder /cam/", "prefix J-", "limit 0", "partial off", "offsets 0 0"},
             std::nullopt, {}, Stored{{keys::kFNprefix, "J-"}}},
    // The boxes before the failure keep what they were given.
    FillCase{"UnreadableChoiceEndsTheFillAfterThePrefix", Stored{{keys::kFNprefix, "J-"}},
             keys::kPartialonly, Log{"folder /cam/", "prefix J-"},
             std::nullopt, {}, Stored{{keys::kFNprefix, "J-"}}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(StartUpFill, FillsTheInputsOfARunWithoutAWindow) {
  sim::SimApplication editor(WithCamDir());
  testsupport::FakeServices fakes;
  fakes.store.values = {{keys::kFNprefix, "J-"},
                        {keys::kPartialonly, "True"},
                        {keys::kPartialmaxsize, "0.25"},
                        {keys::kX2attributes, "True"}};
  RunInputs inputs;
  inputs.offsetX = "7";

  EXPECT_FALSE(testsupport::ReportsError(
      fakes.messages, [&] { FillStartUpInputs(editor, fakes.services, inputs); }));

  EXPECT_EQ(inputs.exportFolder, "/cam/");
  EXPECT_EQ(inputs.prefix, "J-");
  EXPECT_TRUE(inputs.partialOnly);
  EXPECT_EQ(inputs.sizeLimit, "0.25");
  EXPECT_EQ(inputs.offsetX, "0");
  EXPECT_EQ(inputs.offsetY, "0");
  EXPECT_TRUE(inputs.attributes);
}

}  // namespace
}  // namespace quorvane::exporting
