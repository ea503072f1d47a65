#include "sim/model/units.h"

#include <gtest/gtest.h>

#include "host/automation.h"

namespace quorvane::sim {
namespace {

struct ConversionCase {
  FileUnits from;
  double raw;
  FileUnits to;
  double expected;
};

class ConvertLengthTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertLengthTest, ConvertsFileValueToDesignUnit) {
  const ConversionCase& c = GetParam();
  EXPECT_DOUBLE_EQ(ConvertLength(c.raw, c.from, c.to), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllScales, ConvertLengthTest, ::testing::Values(
    ConversionCase{FileUnits::Metric, 1.5,      FileUnits::Metric, 1.5},
    ConversionCase{FileUnits::Mils,   1000,     FileUnits::Metric, 25.4},
    ConversionCase{FileUnits::Inches, 0.5,      FileUnits::Metric, 12.7},
    ConversionCase{FileUnits::Basic,  1500000,  FileUnits::Metric, 1},
    ConversionCase{FileUnits::Basic,  -375000,  FileUnits::Metric, -0.25},
    ConversionCase{FileUnits::Metric, 25.4,     FileUnits::Mils,   1000},
    ConversionCase{FileUnits::Mils,   12.5,     FileUnits::Mils,   12.5},
    ConversionCase{FileUnits::Inches, 0.25,     FileUnits::Mils,   250},
    ConversionCase{FileUnits::Basic,  38100,    FileUnits::Mils,   1},
    ConversionCase{FileUnits::Metric, 12.7,     FileUnits::Inches, 0.5},
    ConversionCase{FileUnits::Mils,   250,      FileUnits::Inches, 0.25},
    ConversionCase{FileUnits::Inches, 2,        FileUnits::Inches, 2},
    ConversionCase{FileUnits::Basic,  38100000, FileUnits::Inches, 1},
    ConversionCase{FileUnits::Metric, 0.4,      FileUnits::Basic,  600000},
    ConversionCase{FileUnits::Mils,   2,        FileUnits::Basic,  76200}));
// clang-format on

TEST(ConvertLength, SameScaleKeepsTheValueExactly) {
  for (const FileUnits u :
       {FileUnits::Mils, FileUnits::Metric, FileUnits::Inches, FileUnits::Basic}) {
    EXPECT_EQ(ConvertLength(0.1 + 0.2, u, u), 0.1 + 0.2);
  }
}

TEST(ConvertLength, FollowsTheDocumentedFormulaBitForBit) {
  // The editor's own arithmetic: one multiplication or division, nothing else.
  const double raw = 123.456789;
  EXPECT_EQ(ConvertLength(raw, FileUnits::Mils, FileUnits::Metric), raw * 0.0254);
  EXPECT_EQ(ConvertLength(raw, FileUnits::Inches, FileUnits::Metric), raw * 25.4);
  EXPECT_EQ(ConvertLength(raw, FileUnits::Basic, FileUnits::Metric), raw / 1500000);
  EXPECT_EQ(ConvertLength(raw, FileUnits::Metric, FileUnits::Mils), raw / 0.0254);
  EXPECT_EQ(ConvertLength(raw, FileUnits::Basic, FileUnits::Mils), raw / 38100);
}

TEST(Units, NamesAndCodes) {
  EXPECT_EQ(UnitsFromName("MILS"), FileUnits::Mils);
  EXPECT_EQ(UnitsFromName("METRIC"), FileUnits::Metric);
  EXPECT_EQ(UnitsFromName("INCHES"), FileUnits::Inches);
  EXPECT_EQ(UnitsFromName("BASIC"), FileUnits::Basic);
  EXPECT_EQ(UnitsFromName("metric"), std::nullopt);
  EXPECT_EQ(UnitsFromName("FEET"), std::nullopt);
  for (const FileUnits u :
       {FileUnits::Mils, FileUnits::Metric, FileUnits::Inches, FileUnits::Basic}) {
    EXPECT_EQ(UnitsFromName(UnitsName(u)), u);
  }

  EXPECT_EQ(UnitsFromCode(host::units::kMils), FileUnits::Mils);
  EXPECT_EQ(UnitsFromCode(host::units::kInches), FileUnits::Inches);
  EXPECT_EQ(UnitsFromCode(host::units::kMillimetres), FileUnits::Metric);
  for (const std::int16_t bad : {0, 1, 5, -4}) EXPECT_EQ(UnitsFromCode(bad), std::nullopt) << bad;
  EXPECT_EQ(UnitCode(FileUnits::Mils), 2);
  EXPECT_EQ(UnitCode(FileUnits::Inches), 3);
  EXPECT_EQ(UnitCode(FileUnits::Metric), 4);
}

}  // namespace
}  // namespace quorvane::sim
