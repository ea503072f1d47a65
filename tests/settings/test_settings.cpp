#include "settings/settings.h"

#include <gtest/gtest.h>

#include "tests/support/fake_services.h"
#include "tests/support/named_locale.h"

namespace quorvane::settings {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void UseLocale(const char* name) { locale = testsupport::NamedLocale(name); }

  testsupport::RecordingMessages messages;
  testsupport::MemoryStore store;
  platform::SeparatorNumbers locale = testsupport::NamedLocale("en_US");
  Services services{messages, locale, store};
};

TEST_F(SettingsTest, AnEmptyStoreGivesTheNeutralValues) {
  EXPECT_EQ(GetpaSetting(services, "FNprefix"), "");
  EXPECT_EQ(GetpaSettingDbl(services, "partialmaxsize"), 0);
  EXPECT_FALSE(GetpaSettingBool(services, "partialonly"));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsTest, TextsAreStoredUnderTheirKeyAsGiven) {
  SavepaSetting(services, "FNprefix", "PVias");
  SavepaSetting(services, "prefix", " vp ");
  SavepaSetting(services, "FNprefix", "Board7_");
  EXPECT_EQ(store.values,
            (std::map<std::string, std::string>{{"FNprefix", "Board7_"}, {"prefix", " vp "}}));
  EXPECT_EQ(GetpaSetting(services, "FNprefix"), "Board7_");
  EXPECT_EQ(GetpaSetting(services, "fnprefix"), "");  // keys keep their letter case
}

struct NumberCase {
  const char* language;
  double value;
  const char* stored;
};

class StoredNumber : public SettingsTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(StoredNumber, IsTheLocaleTextWithoutGroupingAndReadsBack) {
  UseLocale(GetParam().language);
  SavepaSettingDbl(services, "Drillsize", GetParam().value);
  EXPECT_EQ(store.values["Drillsize"], GetParam().stored);
  EXPECT_DOUBLE_EQ(GetpaSettingDbl(services, "Drillsize"), GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, StoredNumber, ::testing::Values(
    NumberCase{"en_US", 1234.5, "1234.5"},
    NumberCase{"de_DE", 1234.5, "1234,5"},
    NumberCase{"en_US", 0.1 + 0.2, "0.3"},
    NumberCase{"de_DE", 0.15, "0,15"},
    NumberCase{"en_US", 0, "0"},
    NumberCase{"en_US", 2, "2"},
    NumberCase{"de_DE", -0.25, "-0,25"},
    NumberCase{"en_US", 1234567.25, "1234567.25"}
));
// clang-format on

// A number stored by the window under one locale and read by a run under
// another keeps its value; grouping is never read, and a text that is no
// number either way is named and reads as 0.
struct ForeignNumberCase {
  const char* language;  // of the reading process
  const char* stored;
  double value;
  bool notice;
};

class ForeignNumber : public SettingsTest,
                      public ::testing::WithParamInterface<ForeignNumberCase> {};

TEST_P(ForeignNumber, ReadsWithEitherSeparatorOrIsNamed) {
  UseLocale(GetParam().language);
  store.values["partialmaxsize"] = GetParam().stored;
  EXPECT_DOUBLE_EQ(GetpaSettingDbl(services, "partialmaxsize"), GetParam().value);
  const std::vector<std::string> notice{
      "The setting 'partialmaxsize' in 'the settings store' is not a number; Quorvane uses 0."};
  EXPECT_EQ(messages.shown, GetParam().notice ? notice : std::vector<std::string>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ForeignNumber, ::testing::Values(
    ForeignNumberCase{"C", "0,2", 0.2, false},
    ForeignNumberCase{"en_US", "0,25", 0.25, false},
    ForeignNumberCase{"en_US", "0,450", 0.45, false},   // never 450
    ForeignNumberCase{"en_US", "-1,5E-3", -0.0015, false},
    ForeignNumberCase{"de_DE", "0.2", 0.2, false},
    ForeignNumberCase{"de_DE", "1.500", 1.5, false},    // never 1500
    ForeignNumberCase{"de_DE", "0,4", 0.4, false},
    ForeignNumberCase{"en_US", "1,234.5", 0, true},     // grouped: neither way
    ForeignNumberCase{"de_DE", "1.234,5", 0, true},
    ForeignNumberCase{"en_US", "abc", 0, true},
    ForeignNumberCase{"en_US", "1.5x", 0, true},
    ForeignNumberCase{"en_US", "--1", 0, true},
    ForeignNumberCase{"C", "inf", 0, true},
    ForeignNumberCase{"C", "NaN", 0, true},
    ForeignNumberCase{"C", "1e999", 0, true},
    ForeignNumberCase{"en_US", "", 0, false}
));
// clang-format on

TEST_F(SettingsTest, AStoreThatCannotBeReadGivesZeroSilently) {
  store.values["Startsize"] = "0.4";
  store.readFailure = Failure(err::kPermissionDenied, "Permission denied");
  EXPECT_EQ(GetpaSettingDbl(services, "Startsize"), 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsTest, FlagsAreStoredAsTrueAndFalse) {
  SavepaSettingBool(services, "partialonly", true);
  SavepaSettingBool(services, "excludetoptobottom", false);
  EXPECT_EQ(store.values["partialonly"], "True");
  EXPECT_EQ(store.values["excludetoptobottom"], "False");
  EXPECT_TRUE(GetpaSettingBool(services, "partialonly"));
  EXPECT_FALSE(GetpaSettingBool(services, "excludetoptobottom"));
}

struct FlagCase {
  const char* stored;
  bool flag;
};

class StoredFlag : public SettingsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StoredFlag, ReadsAsTheBooleanItSpells) {
  store.values["partialonly"] = GetParam().stored;
  EXPECT_EQ(GetpaSettingBool(services, "partialonly"), GetParam().flag);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, StoredFlag, ::testing::Values(
    FlagCase{"True", true},
    FlagCase{"False", false},
    FlagCase{"TRUE", true},
    FlagCase{"false", false},
    FlagCase{"", false},
    FlagCase{"0", false},
    FlagCase{"-1", true},
    FlagCase{"1", true},
    FlagCase{"0.5", true},
    FlagCase{"0.0", false}
));
// clang-format on

TEST_F(SettingsTest, AFlagTextThatIsNoBooleanIsNamedAndReadsAsFalse) {
  for (const char* text : {"maybe", "yes", "Tru", "1x", "1,5", "inf"}) {
    messages.shown.clear();
    store.values["partialonly"] = text;
    EXPECT_FALSE(GetpaSettingBool(services, "partialonly")) << text;
    EXPECT_EQ(messages.shown,
              (std::vector<std::string>{"The setting 'partialonly' in 'the settings store' is not "
                                        "True or False; Quorvane uses False."}))
        << text;
  }
}

TEST_F(SettingsTest, TheStoresNoticeIsShownOnceByWhicheverWrapperMeetsIt) {
  store.notice =
      "Settings file 'x' cannot be read (line 1); Quorvane runs with defaults and will not change "
      "it.";
  store.values["FNprefix"] = "ABC";
  EXPECT_DOUBLE_EQ(GetpaSettingDbl(services, "partialmaxsize"), 0);
  EXPECT_EQ(GetpaSetting(services, "FNprefix"), "ABC");
  SavepaSetting(services, "FNprefix", "X");
  EXPECT_FALSE(GetpaSettingBool(services, "partialonly"));
  EXPECT_EQ(messages.shown, (std::vector<std::string>{"Settings file 'x' cannot be read (line 1); "
                                                      "Quorvane runs with defaults and will not "
                                                      "change it."}));
}

TEST_F(SettingsTest, StoreFailures) {
  store.readFailure = Failure(err::kPermissionDenied, "Permission denied");
  store.writeFailure = Failure(err::kPathFileAccess, "Path/File access error");

  // Text reads report and give "".
  EXPECT_EQ(GetpaSetting(services, "FNprefix"), "");
  EXPECT_EQ(messages.shown,
            (std::vector<std::string>{"Error 70 Permission denied in function 'GetpaSetting'."}));
  // Text and number writes are dropped without a word.
  messages.shown.clear();
  EXPECT_NO_THROW(SavepaSetting(services, "FNprefix", "x"));
  EXPECT_NO_THROW(SavepaSettingDbl(services, "partialmaxsize", 0.3));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(store.values.empty());
  // Flags leave the failure to the caller.
  EXPECT_THROW(SavepaSettingBool(services, "partialonly", true), Failure);
  EXPECT_THROW(GetpaSettingBool(services, "partialonly"), Failure);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quorvane::settings
