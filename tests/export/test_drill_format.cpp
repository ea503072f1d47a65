/*
 * Checks how a chosen drill format turns millimetre values into drill file text, first for single
 * coordinates, then for a whole file, then for the words that name a format. The expected texts
 * are literal, so a change in rounding, padding or header shows as a plain text difference. The
 * whole-file test collects the drill sizes of a layer pair before it asks for the text. A value
 * that does not fit the digits must throw instead of being cut.
 */
#include "export/drill_format.h"

#include <gtest/gtest.h>

#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "host/failure.h"
#include "tests/export/drill_writer_support.h"
#include "tests/support/fake_services.h"

namespace quorvane::exporting {
namespace {

using testsupport::At;
using testsupport::PairOf;

DrillFormat Format(DrillUnits units, const char* digits, DrillZeros zeros) {
  DrillFormat f;
  f.units = units;
  // The units must be set first: SetDigits refuses digits that belong to the other unit. A refusal
  // fails the test but does not stop it, since a function that returns a value cannot use ASSERT.
  EXPECT_TRUE(SetDigits(f, digits)) << digits;
  f.zeros = zeros;
  return f;
}

constexpr auto kMm = DrillUnits::kMillimetres;
constexpr auto kInch = DrillUnits::kInches;
constexpr auto kLead = DrillZeros::kLeadingOmitted;
constexpr auto kTrail = DrillZeros::kTrailingOmitted;
constexpr auto kPoint = DrillZeros::kDecimalPoint;

// The input is in millimetres even where the format is in inches; only the expected text is in the
// format's unit.
struct CoordinateCase {
  DrillUnits units;
  const char* digits;
  DrillZeros zeros;
  double mm;
  const char* text;
};

class ChosenCoordinate : public ::testing::TestWithParam<CoordinateCase> {};

// Down means towards minus infinity: -0.5 mm is -196.85 ten-thousandths of an inch and becomes
// -197, while +0.5 mm becomes 196. With trailing zeros omitted, 12.3 mm in 3.3 is padded to 012300
// and cut to 0123; zero keeps one digit.
TEST_P(ChosenCoordinate, IsTheValueInTheFormatRoundedDown) {
  const CoordinateCase& c = GetParam();
  EXPECT_EQ(CoordinateText(c.mm, Format(c.units, c.digits, c.zeros)), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChosenCoordinate, ::testing::Values(
    CoordinateCase{kMm,   "3.3", kLead,  12.345,   "12345"},
    CoordinateCase{kMm,   "3.3", kTrail, 12.345,   "012345"},
    CoordinateCase{kMm,   "3.3", kTrail, 12.3,     "0123"},
    CoordinateCase{kMm,   "3.3", kTrail, -0.25,    "-00025"},
    CoordinateCase{kMm,   "3.3", kTrail, 0,        "0"},
    CoordinateCase{kMm,   "4.3", kTrail, 12.3,     "00123"},
    CoordinateCase{kMm,   "4.3", kLead,  1234.5,   "1234500"},
    CoordinateCase{kMm,   "3.3", kPoint, 12.3,     "12.300"},
    CoordinateCase{kMm,   "3.3", kPoint, -0.25,    "-0.250"},
    CoordinateCase{kMm,   "3.3", kPoint, -0.0001,  "-0.001"},
    CoordinateCase{kMm,   "4.3", kPoint, 0,        "0.000"},
    // 1 inch is 25.4 mm exactly; 0.5 mm is 0.019685... inch.
    CoordinateCase{kInch, "2.4", kLead,  25.4,     "10000"},
    CoordinateCase{kInch, "2.4", kLead,  0.5,      "196"},
    CoordinateCase{kInch, "2.5", kLead,  0.5,      "1968"},
    CoordinateCase{kInch, "2.4", kLead,  -0.5,     "-197"},
    CoordinateCase{kInch, "2.4", kTrail, 25.4,     "01"},
    CoordinateCase{kInch, "2.5", kTrail, -2.54,    "-001"},
    CoordinateCase{kInch, "2.4", kPoint, 2.54,     "0.1000"},
    CoordinateCase{kInch, "2.5", kPoint, -12.7,    "-0.50000"}));
// clang-format on

TEST(ChosenCoordinate, AValuePastTheDigitsIsAnOverflow) {
  for (const DrillFormat& f : {Format(kMm, "3.3", kTrail), Format(kInch, "2.4", kLead)}) {
    // 2539.9 mm is about 99.996 inches and still fits two whole digits; 2540 mm is exactly 100
    // inches and needs a third.
    EXPECT_NO_THROW(CoordinateText(f.units == kInch ? 2539.9 : 999.999, f));
    try {
      CoordinateText(f.units == kInch ? 2540 : 1000, f);
      ADD_FAILURE() << DigitsWord(f) << " took a value past its digits";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), 6);
    }
  }
  // The default format has never had a limit below 64 bits.
  EXPECT_EQ(CoordinateText(1000), "1000000");
}

TEST(ChosenCoordinate, TheMapsReadTheNumberTheFileHolds) {
  // The value is read back after rounding: 0.5 mm is held as 0.0196 inch, which is 0.49784 mm.
  EXPECT_DOUBLE_EQ(FileCoordinateMm(0.5, Format(kInch, "2.4", kLead)), 0.0196 * 25.4);
  EXPECT_DOUBLE_EQ(FileCoordinateMm(-0.5, Format(kInch, "2.5", kTrail)), -0.01969 * 25.4);
  EXPECT_DOUBLE_EQ(FileCoordinateMm(-0.0001, DrillFormat{}), -0.001);
}

TEST(ChosenFormat, HeaderToolsAndHolesFollowTheChoice) {
  // Tool sizes round to nearest, unlike coordinates: 1 mm is 0.03937 inch and becomes C0.0394 in
  // 2.4, yet -0.25 mm, -98.4 ten-thousandths, goes down to -99.
  struct Row {
    DrillFormat format;
    const char* text;
  };
  // clang-format off
  const Row rows[] = {
      {DrillFormat{},
       "M48\r\nMETRIC,TZ\r\n%\r\nT1C0.15\r\nX0Y100\r\nT2C1\r\nX500Y-250\r\nM30\r\n"},
      {Format(kMm, "4.3", kTrail),
       "M48\r\nMETRIC,LZ,0000.000\r\n%\r\nT1C0.15\r\nX0Y00001\r\nT2C1.0\r\nX00005Y-000025\r\nM30\r\n"},
      {Format(kMm, "3.3", kPoint),
       "M48\r\nMETRIC,TZ,000.000\r\n%\r\nT1C0.15\r\nX0.000Y0.100\r\nT2C1.0\r\nX0.500Y-0.250\r\nM30\r\n"},
      {Format(kInch, "2.4", kTrail),
       "M48\r\nINCH,LZ\r\n%\r\nT1C0.0059\r\nX0Y000039\r\nT2C0.0394\r\nX000196Y-000099\r\nM30\r\n"},
      {Format(kInch, "2.5", kLead),
       "M48\r\n;FILE_FORMAT=2:5\r\nINCH,TZ\r\n%\r\nT1C0.00591\r\nX0Y393\r\nT2C0.03937\r\nX1968Y-985\r\nM30\r\n"},
  };
  // clang-format on
  for (const Row& row : rows) {
    // The larger drill is given first, yet the expected texts make 0.15 mm T1, so tool numbers do
    // not follow the order of the holes.
    std::vector<LayerPair> pairs{PairOf(0, {At(0.5, -0.25, 1), At(0, 0.1, 0.15)})};
    testsupport::FakeServices fake;
    ASSERT_FALSE(testsupport::ReportsError(fake.messages,
                                           [&] { CollectDrillSizes(pairs, 0, 0, fake.services); }));
    // Taken after the sizes are collected, so that the check below covers the writing alone.
    const ReportMark mark(fake.messages);
    EXPECT_EQ(DrillFileText(pairs[0], fake.services, "", row.format), row.text)
        << FormatDescription(row.format);
    EXPECT_FALSE(mark.ErrorsSince());
  }
}

TEST(ChosenFormat, IsNamedAsTheOutputLineNamesIt) {
  EXPECT_EQ(FormatDescription(DrillFormat{}), "3.3 metric, absolute, leading zeros omitted");
  EXPECT_EQ(FormatDescription(Format(kInch, "2.4", kTrail)),
            "2.4 inch, absolute, trailing zeros omitted");
  EXPECT_EQ(FormatDescription(Format(kMm, "4.3", kPoint)), "4.3 metric, absolute, decimal point");
  EXPECT_TRUE(IsDefaultFormat(Format(kMm, "3.3", kLead)));
  EXPECT_FALSE(IsDefaultFormat(Format(kMm, "3.3", kPoint)));
}

TEST(ChosenFormat, DigitsBelongToTheirUnit) {
  DrillFormat f;
  EXPECT_FALSE(SetDigits(f, "2.4"));
  EXPECT_EQ(DigitsWord(f), "3.3");
  EXPECT_EQ(UnitsOfDigits("2.5"), kInch);
  EXPECT_EQ(UnitsOfDigits("4.3"), kMm);
  EXPECT_EQ(UnitsOfDigits("3.4"), std::nullopt);
  // Assigning the unit directly bypasses SetDigits, so the digits have to be reset to ones that
  // belong to inches.
  f.units = kInch;
  SetDefaultDigits(f);
  EXPECT_EQ(DigitsWord(f), "2.4");
  for (const DrillZeros z : {kLead, kTrail, kPoint}) EXPECT_EQ(ZerosFromWord(ZerosWord(z)), z);
  EXPECT_EQ(ZerosFromWord("leading"), std::nullopt);
}

}  // namespace
}  // namespace quorvane::exporting
