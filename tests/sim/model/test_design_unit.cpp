// The unit a design opens in is the one it was saved in, the UNITS line of
// its file; an export saves the unit the design has at that moment.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/automation.h"
#include "sim/model/file_io.h"
#include "sim/model/sim_application.h"

namespace quorvane::sim {
namespace {

namespace fs = std::filesystem;

// One via at X = 3810000 BASIC units: 100 mils, 2.54 mm, 0.1 inch. The
// header's BASIC says only how the numbers read, not the unit to open in.
std::string BoardWithUnitsLine(const std::string& unitsLine) {
  return "!PADS-POWERPCB-V10.0-BASIC! DESIGN DATABASE ASCII FILE 1.0\r\n"
         "*PCB*        GENERAL PARAMETERS OF THE PCB DESIGN\r\n\r\n" +
         unitsLine +
         "MAXIMUMLAYER 2              Maximum routing layer\r\n\r\n"
         "*VIA*  ITEMS\r\n\r\nV 450000 0\r\n\r\n"
         "*ROUTE*\r\n*SIGNAL* GND 00000000 -2\r\nU1.1 U2.1\r\n"
         "3810000 -1500000 1 300000 0 V\r\n\r\n"
         "*END*     OF ASCII OUTPUT FILE\r\n";
}

class DesignUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sim-unit-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& text) const {
    const std::string path = (dir_ / "board.asc").string();
    WriteTextFile(path, text);
    return path;
  }

  fs::path dir_;
};

struct SavedUnit {
  const char* name;
  const char* unitsLine;
  std::int16_t code;
  double x;  // the via's X in that unit
};

class SavedUnitTest : public DesignUnit, public ::testing::WithParamInterface<SavedUnit> {};

TEST_P(SavedUnitTest, DesignOpensInTheUnitOfItsFile) {
  SimApplication app;
  app.OpenBoard(Write(BoardWithUnitsLine(GetParam().unitsLine)));
  const auto design = app.ActiveDocument();
  EXPECT_EQ(design->unit(), GetParam().code);
  EXPECT_EQ(app.CurrentUnit(), GetParam().code);
  EXPECT_DOUBLE_EQ(design->Vias()->Items().at(0)->PositionX(), GetParam().x);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Units, SavedUnitTest, ::testing::Values(
    SavedUnit{"Mils", "UNITS        0              2=Inches 1=Metric 0=Mils\r\n",
              host::units::kMils, 100},
    SavedUnit{"Metric", "UNITS        1              2=Inches 1=Metric 0=Mils\r\n",
              host::units::kMillimetres, 2.54},
    SavedUnit{"Inches", "UNITS 2\r\n", host::units::kInches, 0.1},
    SavedUnit{"NoUnitsLine", "", host::units::kMils, 100}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(DesignUnit, ExportSavesTheCurrentUnit) {
  SimApplication app;
  app.OpenBoard(Write(BoardWithUnitsLine("UNITS 1\r\n")));
  app.ActiveDocument()->setUnit(host::units::kInches);
  const std::string out = (dir_ / "inches.asc").string();
  app.ActiveDocument()->ExportASCII(out, 32);
  SimApplication other;
  other.OpenBoard(out);
  EXPECT_EQ(other.ActiveDocument()->unit(), host::units::kInches);
  EXPECT_DOUBLE_EQ(other.ActiveDocument()->Vias()->Items().at(0)->PositionX(), 0.1);
}

}  // namespace
}  // namespace quorvane::sim
