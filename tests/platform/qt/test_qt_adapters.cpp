#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

#include "host/failure.h"
#include "platform/qt/locale_numbers.h"
#include "platform/qt/settings_store.h"
#include "settings/settings.h"
#include "tests/support/fake_services.h"

namespace quorvane::platform {
namespace {

struct FormatCase {
  QLocale::Language language;
  double value;
  const char* text;
};

class LocaleFromDouble : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LocaleFromDouble, IsTheGeneralFormatWithoutGrouping) {
  const QtLocaleNumbers numbers{QLocale(GetParam().language)};
  EXPECT_EQ(numbers.FromDouble(GetParam().value), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LocaleFromDouble, ::testing::Values(
    FormatCase{QLocale::English, 1234.5, "1234.5"},
    FormatCase{QLocale::German, 1234.5, "1234,5"},
    FormatCase{QLocale::English, 1234567.125, "1234567.125"},
    FormatCase{QLocale::English, 0.15, "0.15"},
    FormatCase{QLocale::English, 0.1 + 0.2, "0.3"},
    FormatCase{QLocale::English, 1, "1"},
    FormatCase{QLocale::English, 0, "0"},
    FormatCase{QLocale::German, -0.25, "-0,25"},
    FormatCase{QLocale::English, 0.2 * 3, "0.6"},
    FormatCase{QLocale::English, 123456789012345.0, "123456789012345"},
    FormatCase{QLocale::English, 0.0001, "0.0001"},
    FormatCase{QLocale::English, 0.00001, "1E-05"},
    FormatCase{QLocale::English, 1e15, "1E+15"},
    FormatCase{QLocale::German, 1.5e20, "1,5E+20"}
));
// clang-format on

// Locales whose own number format uses native digits, a Unicode minus or a
// direction mark. Only their separators may show; "grouped" is a text with
// the locale's own group separator, which must not read as a number.
struct LocaleCase {
  const char* name;
  const char* negative;  // -1234.5 as the adapter writes it
  const char* grouped;
};

class LocaleSeparatorsOnly : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleSeparatorsOnly, GiveLatinDigitsAndTheAsciiMinus) {
  const LocaleCase& c = GetParam();
  const QtLocaleNumbers numbers{QLocale(QString::fromLatin1(c.name))};
  EXPECT_EQ(numbers.FromDouble(-1234.5), c.negative);
  EXPECT_EQ(numbers.ToDouble(c.negative), -1234.5);
  EXPECT_EQ(numbers.ToDouble(c.grouped), std::nullopt) << c.grouped;
  // What QLocale itself writes there is not read either.
  const QLocale locale(QString::fromLatin1(c.name));
  const std::string native = locale.toString(-1.5).toStdString();
  if (native != numbers.FromDouble(-1.5)) {
    EXPECT_EQ(numbers.ToDouble(native), std::nullopt) << native;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LocaleSeparatorsOnly, ::testing::Values(
    LocaleCase{"ar_EG", "-1234\xd9\xab" "5", "1\xd9\xac" "234"},
    LocaleCase{"fa_IR", "-1234\xd9\xab" "5", "1\xd9\xac" "234"},
    LocaleCase{"bn_BD", "-1234.5", "1,234"},
    LocaleCase{"mr_IN", "-1234.5", "1,234"},
    LocaleCase{"ne_NP", "-1234.5", "1,234"},
    LocaleCase{"my_MM", "-1234.5", "1,234"},
    LocaleCase{"sv_SE", "-1234,5", "1\xc2\xa0" "234"},
    LocaleCase{"nb_NO", "-1234,5", "1\xc2\xa0" "234"},
    LocaleCase{"fi_FI", "-1234,5", "1\xc2\xa0" "234"},
    LocaleCase{"et_EE", "-1234,5", "1\xc2\xa0" "234"},
    LocaleCase{"he_IL", "-1234.5", "1,234"},
    LocaleCase{"ur_PK", "-1234.5", "1,234"},
    LocaleCase{"de_DE", "-1234,5", "1.500"},
    LocaleCase{"fr_FR", "-1234,5", "1\xe2\x80\xaf" "234"},
    LocaleCase{"en_US", "-1234.5", "0,125"},
    LocaleCase{"C", "-1234.5", "0,150"}
));
// clang-format on

struct ParseCase {
  QLocale::Language language;
  const char* text;
  std::optional<double> value;
};

class LocaleToDouble : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LocaleToDouble, FollowsTheLocale) {
  const QtLocaleNumbers numbers{QLocale(GetParam().language)};
  EXPECT_EQ(numbers.ToDouble(GetParam().text), GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LocaleToDouble, ::testing::Values(
    ParseCase{QLocale::English, "0.25", 0.25},
    ParseCase{QLocale::German, "0,25", 0.25},
    ParseCase{QLocale::English, "-3", -3.0},
    ParseCase{QLocale::English, "", std::nullopt},
    ParseCase{QLocale::English, "abc", std::nullopt},
    ParseCase{QLocale::English, "0.2mm", std::nullopt},
    ParseCase{QLocale::German, "0.25.1", std::nullopt},
    ParseCase{QLocale::English, "inf", std::nullopt},
    ParseCase{QLocale::German, "NaN", std::nullopt}
));
// clang-format on

TEST(LocaleNumbers, DecimalSeparatorIsTheLocales) {
  EXPECT_EQ(QtLocaleNumbers{QLocale(QLocale::English)}.DecimalSeparator(), ".");
  EXPECT_EQ(QtLocaleNumbers{QLocale(QLocale::German)}.DecimalSeparator(), ",");
  EXPECT_EQ(QtLocaleNumbers{QLocale(QStringLiteral("ar_EG"))}.DecimalSeparator(), "\xd9\xab");
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  QString IniPath() const { return dir.filePath("store.ini"); }
  QByteArray IniBytes() const {
    QFile file(IniPath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, KeepsStringsUnderTheSectionAtOnce) {
  QtSettingsStore store(IniPath());
  EXPECT_EQ(store.Read("FNprefix"), std::nullopt);
  store.Write("FNprefix", "PVias");
  store.Write("partialonly", "True");
  store.Write("Startsize", "1234,5");

  const QByteArray bytes = IniBytes();
  EXPECT_TRUE(bytes.contains("[quorvane]")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("FNprefix=PVias")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("partialonly=True")) << bytes.toStdString();

  // A second store on the same file sees everything, the comma text unchanged.
  QtSettingsStore other(IniPath());
  EXPECT_EQ(other.Read("FNprefix"), "PVias");
  EXPECT_EQ(other.Read("Startsize"), "1234,5");
  EXPECT_EQ(other.Read("partialmaxsize"), std::nullopt);
  // Nothing is cached: a write through one store is read through the other.
  other.Write("FNprefix", "Next");
  EXPECT_EQ(store.Read("FNprefix"), "Next");
}

TEST_F(SettingsStoreTest, TheWrappersThroughACommaLocaleStoreCommas) {
  QtSettingsStore store(IniPath());
  QtLocaleNumbers locale{QLocale(QLocale::German)};
  testsupport::RecordingMessages messages;
  Services services{messages, locale, store};
  settings::SavepaSettingDbl(services, "partialmaxsize", 0.35);
  settings::SavepaSettingBool(services, "excludetoptobottom", true);
  EXPECT_EQ(store.Read("partialmaxsize"), "0,35");
  QtSettingsStore reopened(IniPath());
  Services again{messages, locale, reopened};
  EXPECT_DOUBLE_EQ(settings::GetpaSettingDbl(again, "partialmaxsize"), 0.35);
  EXPECT_TRUE(settings::GetpaSettingBool(again, "excludetoptobottom"));
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenFails) {
  // A file where the store's folder should be: no one can create the store, root included.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QtSettingsStore store(dir.filePath("blocker/store.ini"));
  EXPECT_THROW(store.Write("FNprefix", "PVias"), Failure);
}

TEST(SettingsStoreLocation, IsTavoIniWithTheSectionInTheUsersConfigurationFolder) {
  // main() points the configuration folder at a folder of this test run.
  const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  ASSERT_TRUE(config.contains("quorvane-settings-home")) << config.toStdString();
  QtSettingsStore store;
  EXPECT_EQ(store.fileName(), QDir(config).filePath("Tavo.ini"));
  store.Write("FNprefix", "PVias");
  QFile file(QDir(config).filePath("Tavo.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[quorvane]\nFNprefix=PVias\n"));
}

}  // namespace
}  // namespace quorvane::platform

int main(int argc, char** argv) {
  // Never the real user's store, whatever the environment says.
  QTemporaryDir home(QDir::tempPath() + "/quorvane-settings-home-XXXXXX");
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
