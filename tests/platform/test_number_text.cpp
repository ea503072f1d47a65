#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/failure.h"
#include "platform/number_text.h"

namespace quorvane::platform {
namespace {

// U+066B ARABIC DECIMAL SEPARATOR and U+066C ARABIC THOUSANDS SEPARATOR, as
// QLocale gives them for ar_EG and fa_IR; U+00A0 groups in sv_SE.
constexpr const char* kArabicDecimal = "\xd9\xab";
constexpr const char* kArabicGroup = "\xd9\xac";
constexpr const char* kNoBreakSpace = "\xc2\xa0";

struct FormatCase {
  double value;
  const char* decimal;
  const char* text;
};

class FormatNumber : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumber, IsTheGeneralFormatWithTheGivenSeparator) {
  EXPECT_EQ(FormatNumberText(GetParam().value, GetParam().decimal), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FormatNumber, ::testing::Values(
    FormatCase{1234.5, ".", "1234.5"},
    FormatCase{1234.5, ",", "1234,5"},
    FormatCase{-0.25, ",", "-0,25"},
    FormatCase{0.1, kArabicDecimal, "0\xd9\xab" "1"},
    FormatCase{-0.2, kArabicDecimal, "-0\xd9\xab" "2"},
    FormatCase{0.1 + 0.2, ".", "0.3"},
    FormatCase{0.2 * 3, ".", "0.6"},
    FormatCase{1234567.125, ".", "1234567.125"},
    FormatCase{123456789012345.0, ".", "123456789012345"},
    FormatCase{0, ".", "0"},
    FormatCase{-0.0, ".", "0"},
    FormatCase{7, ",", "7"},
    FormatCase{0.0001, ".", "0.0001"},
    FormatCase{0.00001, ".", "1E-05"},
    FormatCase{-0.00001, ",", "-1E-05"},
    FormatCase{1e15, ".", "1E+15"},
    FormatCase{1.5e20, ",", "1,5E+20"}
));
// clang-format on

TEST(FormatNumber, RefusesWhatIsNotFinite) {
  EXPECT_EQ(FormatNumberText(std::numeric_limits<double>::infinity(), "."), std::nullopt);
  EXPECT_EQ(FormatNumberText(-std::numeric_limits<double>::infinity(), "."), std::nullopt);
  EXPECT_EQ(FormatNumberText(std::numeric_limits<double>::quiet_NaN(), "."), std::nullopt);
  SeparatorNumbers numbers(".", ",");
  try {
    numbers.FromDouble(std::numeric_limits<double>::infinity());
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::kOverflow);
  }
}

struct ParseCase {
  const char* text;
  const char* decimal;
  const char* group;
  std::optional<double> value;
};

class ParseNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumber, ReadsOnlyPlainNumbers) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseNumberText(c.text, c.decimal, c.group), c.value) << "'" << c.text << "'";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ParseNumber, ::testing::Values(
    ParseCase{"0.25", ".", ",", 0.25},
    ParseCase{"0,25", ",", ".", 0.25},
    ParseCase{"-3", ".", ",", -3.0},
    ParseCase{"+3", ".", ",", 3.0},
    ParseCase{".5", ".", ",", 0.5},
    ParseCase{"5.", ".", ",", 5.0},
    ParseCase{" 1.5\t", ".", ",", 1.5},
    ParseCase{"1E-05", ".", ",", 0.00001},
    ParseCase{"1,5E+20", ",", kNoBreakSpace, 1.5e20},
    ParseCase{"2e3", ".", ",", 2000.0},
    ParseCase{"0\xd9\xab" "1", kArabicDecimal, kArabicGroup, 0.1},
    ParseCase{"1e-400", ".", ",", std::nullopt},
    // Grouping: the group separator anywhere, even where a group could be.
    ParseCase{"0,125", ".", ",", std::nullopt},
    ParseCase{"0,150", ".", ",", std::nullopt},
    ParseCase{"1.500", ",", ".", std::nullopt},
    ParseCase{"1,234.5", ".", ",", std::nullopt},
    ParseCase{"1\xc2\xa0" "500", ",", kNoBreakSpace, std::nullopt},
    ParseCase{"1\xd9\xac" "500", kArabicDecimal, kArabicGroup, std::nullopt},
    // The other locale's separator is not this locale's.
    ParseCase{"0.25", ",", ".", std::nullopt},
    ParseCase{"0.25", ",", kNoBreakSpace, std::nullopt},
    ParseCase{"0.1", kArabicDecimal, kArabicGroup, std::nullopt},
    // Not numbers at all.
    ParseCase{"", ".", ",", std::nullopt},
    ParseCase{"   ", ".", ",", std::nullopt},
    ParseCase{"-", ".", ",", std::nullopt},
    ParseCase{".", ".", ",", std::nullopt},
    ParseCase{"abc", ".", ",", std::nullopt},
    ParseCase{"0.2mm", ".", ",", std::nullopt},
    ParseCase{"0,25,1", ",", ".", std::nullopt},
    ParseCase{"1 000", ".", ",", std::nullopt},
    ParseCase{"--1", ".", ",", std::nullopt},
    ParseCase{"1e", ".", ",", std::nullopt},
    ParseCase{"1e+", ".", ",", std::nullopt},
    ParseCase{"0x10", ".", ",", std::nullopt},
    ParseCase{"inf", ".", ",", std::nullopt},
    ParseCase{"-Inf", ".", ",", std::nullopt},
    ParseCase{"INFINITY", ".", ",", std::nullopt},
    ParseCase{"Infinity", ",", ".", std::nullopt},
    ParseCase{"nan", ".", ",", std::nullopt},
    ParseCase{"NaN", ",", ".", std::nullopt},
    ParseCase{"1e999", ".", ",", std::nullopt},
    ParseCase{"-1e309", ".", ",", std::nullopt},
    // Native digits and signs that some locales write.
    ParseCase{"\xd9\xa0\xd9\xab\xd9\xa1", kArabicDecimal, kArabicGroup, std::nullopt},
    ParseCase{"\xe0\xa7\xa7.5", ".", ",", std::nullopt},
    ParseCase{"\xe2\x88\x92" "1", ",", kNoBreakSpace, std::nullopt},
    ParseCase{"\xe2\x80\x8e-1", ".", ",", std::nullopt}
));
// clang-format on

TEST(ParseNumber, ReadsBackEveryFormattedText) {
  const double values[] = {0.15, -0.45, 1234567.125, 1e-7, 3.25e18, 0.1 + 0.2};
  for (const char* decimal : {".", ",", kArabicDecimal}) {
    for (double v : values) {
      const std::optional<std::string> text = FormatNumberText(v, decimal);
      ASSERT_TRUE(text);
      const std::optional<double> back = ParseNumberText(*text, decimal, kArabicGroup);
      ASSERT_TRUE(back) << *text;
      EXPECT_DOUBLE_EQ(*back, v) << *text;
    }
  }
}

}  // namespace
}  // namespace quorvane::platform
