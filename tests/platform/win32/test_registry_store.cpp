// The registry store: what it writes where, what it reads back, and how it
// fails, against the registry of the Wine prefix.

#include "platform/win32/registry_store.h"

#include <gtest/gtest.h>

#include "host/failure.h"
#include "tests/platform/win32/registry_fixture.h"

namespace quorvane::platform {
namespace {

TEST(RegistryStore, TextsRoundTripAsStringValuesUnderTheirKeys) {
  testsupport::TestRegistryKey key;
  RegistryStore store(key.subKey());
  // clang-format off
  const std::pair<const char*, std::string> cases[] = {
      {"FNprefix", "Pr\u00fcfung \u20ac"},      // beyond the ANSI code page
      {"prefix", ""},                             // stored empty is not absent
      {"partialmaxsize", "0,2032"},
      {"Startsize", " 1 "},                       // blanks kept
      {"excludetoptobottom", "True"},
      {"Pr\u00fcfung", "key beyond ASCII"},
  };
  // clang-format on
  for (const auto& [name, text] : cases) store.Write(name, text);
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(store.Read(name), std::optional<std::string>(text)) << name;
    EXPECT_EQ(key.TypeOf(key.subKey(), name), static_cast<DWORD>(REG_SZ)) << name;
  }
  store.Write("FNprefix", "second");
  EXPECT_EQ(store.Read("FNprefix"), std::optional<std::string>("second"));
}

TEST(RegistryStore, AbsentKeyOrValueIsNoValue) {
  testsupport::TestRegistryKey key;
  EXPECT_EQ(RegistryStore(key.subKey()).Read("FNprefix"), std::nullopt);  // no key yet
  RegistryStore store(key.subKey());
  store.Write("prefix", "vp");
  EXPECT_EQ(store.Read("FNprefix"), std::nullopt);  // key, but not this value
}

TEST(RegistryStore, LongTextsAreReadWhole) {
  testsupport::TestRegistryKey key;
  RegistryStore store(key.subKey());
  const std::string text(20000, 'x');
  store.Write("FNprefix", text + "\u20ac");
  EXPECT_EQ(store.Read("FNprefix"), std::optional<std::string>(text + "\u20ac"));
}

// A value of another type once stopped every run that read it ("Error 75
// ... in function 'GetpaSetting'."), whatever the command line gave.
TEST(RegistryStore, AValueThatIsNoStringReadsAsAbsentAndIsNamedOnce) {
  testsupport::TestRegistryKey key;
  key.SetDword("partialonly", 1);
  key.SetDword("FNprefix", 7);
  RegistryStore store(key.subKey());
  const std::string where = "HKEY_CURRENT_USER\\" + key.subKey();
  EXPECT_EQ(store.Location(), where);
  EXPECT_EQ(store.Read("partialonly"), std::nullopt);
  EXPECT_EQ(store.TakeNotice(), "The setting 'partialonly' in '" + where +
                                    "' is not a text value; Quorvane uses its default.");
  EXPECT_EQ(store.Read("partialonly"), std::nullopt);
  EXPECT_EQ(store.TakeNotice(), "");
  EXPECT_EQ(store.Read("FNprefix"), std::nullopt);
  EXPECT_NE(store.TakeNotice().find("'FNprefix'"), std::string::npos);
  // Saving the setting puts a text value in its place.
  store.Write("FNprefix", "PVias");
  EXPECT_EQ(store.Read("FNprefix"), std::optional<std::string>("PVias"));
  EXPECT_EQ(key.TypeOf(key.subKey(), "FNprefix"), static_cast<DWORD>(REG_SZ));
}

// The user's store is the key of the classic per-application settings.
TEST(RegistryStore, TheUsersStoreIsTheClassicSettingsKey) {
  const std::string classicKey = "Software\\VB and VBA Program Settings\\Tavo\\quorvane";
  const std::string name = "quorvane-test-" + std::to_string(GetCurrentProcessId());
  RegistryStore store;
  store.Write(name, "x");
  testsupport::TestRegistryKey raw;
  EXPECT_EQ(raw.TypeOf(classicKey, name), static_cast<DWORD>(REG_SZ));
  RegDeleteKeyValueW(HKEY_CURRENT_USER, WideFromUtf8(classicKey).c_str(),
                     WideFromUtf8(name).c_str());
  EXPECT_EQ(store.Read(name), std::nullopt);
}

}  // namespace
}  // namespace quorvane::platform
