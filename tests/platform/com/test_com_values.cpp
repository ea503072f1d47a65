// The COM client's reading of a result as the macro language stores it,
// whatever VARIANT type the server chose: integers of any width, values by
// reference, and no number read out of text or out of nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "platform/com/dispatch.h"

namespace quorvane::platform::com {
namespace {

struct ValueCase {
  const char* name;
  std::function<void(VARIANT&)> make;  // into a VARIANT that is cleared afterwards
  std::optional<double> number;        // nothing: 13 naming the member
  std::string answered = "";           // what the 13 says was answered
};

// Referents outlive the test's VARIANTs, which never own them.
LONG longValue = 7;
double doubleValue = 2.5;
VARIANT inner;

class ValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, IsTheNumberOrTheMismatchThatNamesTheMember) {
  const ValueCase& c = GetParam();
  ::VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 12;
  Variant v;
  c.make(*v.get());
  if (c.number) {
    EXPECT_EQ(ToDouble(*v), *c.number);
    if (*c.number == std::floor(*c.number)) {
      EXPECT_EQ(ToInt32(*v), static_cast<std::int32_t>(*c.number));
    }
    return;
  }
  try {
    (void)ToInt32(*v);
    FAIL() << "a number came out";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 13);
    const Failure named = MismatchOf(*v, "StartLayer");
    EXPECT_EQ(named.number(), 13);
    EXPECT_EQ(named.description(),
              "Type mismatch: the editor answered StartLayer with " + c.answered);
  }
  EXPECT_THROW((void)ToDouble(*v), Failure);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Types, ValueTest, ::testing::Values(
    ValueCase{"I2", [](VARIANT& v) { v.vt = VT_I2; v.iVal = -3; }, -3},
    ValueCase{"I4", [](VARIANT& v) { v.vt = VT_I4; v.lVal = 70000; }, 70000},
    ValueCase{"I8", [](VARIANT& v) { v.vt = VT_I8; v.llVal = 12; }, 12},
    ValueCase{"UI2", [](VARIANT& v) { v.vt = VT_UI2; v.uiVal = 40000; }, 40000},
    ValueCase{"R8", [](VARIANT& v) { v.vt = VT_R8; v.dblVal = 0.5; }, 0.5},
    ValueCase{"ByRefI4", [](VARIANT& v) { v.vt = VT_BYREF | VT_I4; v.plVal = &longValue; }, 7},
    ValueCase{"ByRefR8", [](VARIANT& v) { v.vt = VT_BYREF | VT_R8; v.pdblVal = &doubleValue; },
              2.5},
    ValueCase{"VariantByRef", [](VARIANT& v) { v.vt = VT_BYREF | VT_VARIANT; v.pvarVal = &inner; },
              12},
    ValueCase{"Text", [](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = ::SysAllocString(L"12"); },
              std::nullopt, "text"},
    ValueCase{"Empty", [](VARIANT& v) { v.vt = VT_EMPTY; }, std::nullopt, "nothing"},
    ValueCase{"Null", [](VARIANT& v) { v.vt = VT_NULL; }, std::nullopt, "Null"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(ValueText, ANumberIsWrittenWithTheInvariantLocale) {
  Variant v;
  v.get()->vt = VT_R8;
  v.get()->dblVal = 0.25;
  EXPECT_EQ(ToString(*v), "0.25");
}

}  // namespace
}  // namespace quorvane::platform::com
