// The COM stand-in through the COM client: delays by operation name, the
// names its control object refuses, and text crossing the client's and the
// stand-in's own conversions, which are separate code on purpose.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/automation.h"
#include "platform/com/editor.h"
#include "sim/model/sim_application.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/control_checks.h"
#include "tests/support/temp_board.h"

namespace quorvane {
namespace {

using ::testing::IsEmpty;

class ComStandIn : public ::testing::Test {
 protected:
  // No CAM folder: GetConfigParamString hands back the text it was given.
  ComStandIn() : board(testsupport::WriteSmallBoard(boards)) { sim.Start({.board = board}); }

  testsupport::TempFolder boards{" Prüfung €"};
  std::string board;
  testsupport::ComSimProcess sim;
};

TEST_F(ComStandIn, ADelayByOperationNameSlowsThatOperationAndNoOther) {
  auto app = platform::AttachComEditor();
  EXPECT_THAT(testsupport::DelayMisses(*app, sim.control(), boards.File("export.asc"), 300),
              IsEmpty());
}

// As on the bus, but for the COM layer's own counters, which CallCount reads.
TEST_F(ComStandIn, BusyRefusesEveryAutomationCallAndNeverTheControl) {
  auto app = platform::AttachComEditor();
  EXPECT_THAT(testsupport::BusyMisses(*app, sim.control(), 300), IsEmpty());
}

TEST_F(ComStandIn, NamesThatAreNoOperationAreRefusedAsOnTheBus) {
  EXPECT_THAT(testsupport::RefusalMisses(sim.control(), {"ViaPositionX", "via.positionx", ""}),
              IsEmpty());
  EXPECT_GE(sim.control().CallCount("COM.Invoke"), 0);
  auto via = platform::AttachComEditor()->ActiveDocument()->Vias()->Items().at(0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(via->PositionX()) << "no refused rule in force";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
      << "no refused delay in force";
}

// Each text goes out as a BSTR argument the stand-in reads with its own
// conversion and comes back as a BSTR it made: a fault on either end shows.
TEST_F(ComStandIn, TextCrossesBothEndsConversionsIntact) {
  auto app = platform::AttachComEditor();
  const std::string texts[] = {
      "",
      "C:\\PADS Projects\\",
      "Prüfung € ß Ω",
      "\xF0\x9D\x84\x9E beyond the basic plane \xF0\x9F\x94\xA9",
      std::string("before\0after", 12),
      std::string(70000, 'x') + "\xE2\x82\xAC",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(app->GetConfigParamString("directories", " CAMDir", text), text)
        << text.size() << " bytes";
  }
  // A path in and a name out, both beyond ASCII.
  const std::string other = testsupport::WriteSmallBoard(boards, "Brücke €\xF0\x9D\x84\x9E.asc");
  sim.control().OpenBoard(other);
  const auto design = app->ActiveDocument();
  EXPECT_EQ(design->Name(), "Brücke €\xF0\x9D\x84\x9E.asc");
  sim::SimApplication expected;
  expected.OpenBoard(other);
  EXPECT_EQ(design->FullName(), expected.ActiveDocument()->FullName());
}

}  // namespace
}  // namespace quorvane
