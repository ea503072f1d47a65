// The user's separators from the system's locale data, and numbers through them.

#include "platform/win32/locale_numbers.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

struct SeparatorCase {
  const char* locale;
  const char* decimal;
  const char* group;
};

class SystemSeparators : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SystemSeparators, ComeFromTheLocaleData) {
  const auto separators = LocaleNumberSeparators(GetParam().locale);
  ASSERT_TRUE(separators.has_value()) << GetParam().locale;
  EXPECT_EQ(separators->decimal, GetParam().decimal);
  EXPECT_EQ(separators->group, GetParam().group);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SystemSeparators, ::testing::Values(
    SeparatorCase{"en-US", ".", ","},
    SeparatorCase{"de-DE", ",", "."},
    SeparatorCase{"fr-FR", ",", "\u00a0"}   // a no-break space, which is no ASCII blank
));
// clang-format on

TEST(SystemSeparators, AnUnknownLocaleHasNone) {
  EXPECT_EQ(LocaleNumberSeparators("xx-NOWHERE"), std::nullopt);
}

TEST(WinLocaleNumbers, ReadAndWriteWithTheLocalesSeparatorOnly) {
  const WinLocaleNumbers german(*LocaleNumberSeparators("de-DE"));
  EXPECT_EQ(german.DecimalSeparator(), ",");
  EXPECT_EQ(german.ToDouble("0,2032"), 0.2032);
  EXPECT_EQ(german.ToDouble("-1,5"), -1.5);
  EXPECT_EQ(german.ToDouble("1.500"), std::nullopt);  // the group separator is no number
  EXPECT_EQ(german.ToDouble(""), std::nullopt);
  EXPECT_EQ(german.FromDouble(1234.5), "1234,5");
  EXPECT_EQ(german.FromDouble(0.1 + 0.2), "0,3");
}

TEST(WinLocaleNumbers, TheUsersLocaleHasADecimalSeparator) {
  const NumberSeparators user = UserNumberSeparators();
  EXPECT_FALSE(user.decimal.empty());
  EXPECT_NE(user.decimal, user.group);
}

}  // namespace
}  // namespace quorvane::platform
