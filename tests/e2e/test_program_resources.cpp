// What Explorer, the task bar and the loader read from the built programs:
// the version resource (the project's version), the icon, and the manifest
// that lets the programs use paths past 260 characters.

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "platform/win32/text.h"
#include "quorvane_version.h"
#include "tests/e2e/install_probe.h"
#include "tests/support/win32/child_process.h"

namespace quorvane::msitest {
namespace {

std::string Built(const std::string& name) {
  return testsupport::ThisProgramFolder() + "\\..\\bin\\" + name;
}

std::string Manifest(const std::string& program) {
  HMODULE module = LoadLibraryExW(platform::WideFromUtf8(program).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return "";
  std::string text;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    HGLOBAL loaded = LoadResource(module, found);
    text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

const std::string kFourNumbers = std::to_string(QUORVANE_VERSION_MAJOR) + "." +
                                 std::to_string(QUORVANE_VERSION_MINOR) + "." +
                                 std::to_string(QUORVANE_VERSION_PATCH) + ".0";

TEST(ProgramResources, EveryProgramCarriesTheProjectVersionItsNameAndTheIcon) {
  for (const char* name : {"quorvane.exe", "quorvane-cli.exe", "quorvane-putback.exe"}) {
    SCOPED_TRACE(name);
    std::optional<VersionResource> version = ReadVersionResource(Built(name));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->fixedFileVersion, kFourNumbers);
    EXPECT_EQ(version->fixedProductVersion, kFourNumbers);
    EXPECT_EQ(version->strings["FileVersion"], QUORVANE_VERSION);
    EXPECT_EQ(version->strings["ProductVersion"], QUORVANE_VERSION);
    EXPECT_EQ(version->strings["ProductName"], "Quorvane");
    EXPECT_EQ(version->strings["OriginalFilename"], name);
    EXPECT_NE(version->strings["FileDescription"].find("Quorvane"), std::string::npos);

    // The icon Explorer shows for the file, at both sizes it asks for.
    HICON large = nullptr, small = nullptr;
    EXPECT_EQ(ExtractIconExW(platform::WideFromUtf8(Built(name)).c_str(), 0, &large, &small, 1),
              2u);
    for (HICON icon : {large, small}) {
      ICONINFO info{};
      ASSERT_TRUE(icon && GetIconInfo(icon, &info));
      BITMAP bitmap{};
      GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
      EXPECT_EQ(bitmap.bmWidth,
                icon == large ? GetSystemMetrics(SM_CXICON) : GetSystemMetrics(SM_CXSMICON));
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      DestroyIcon(icon);
    }
  }
  EXPECT_EQ(ExtractIconExW(platform::WideFromUtf8(Built("quorvane.exe")).c_str(), -1, nullptr,
                           nullptr, 0),
            1u)
      << "one icon: the program's";
}

TEST(ProgramResources, ManifestsDeclareLongPathsAndKeepTheSystemCodePage) {
  for (const char* name : {"quorvane.exe", "quorvane-cli.exe", "quorvane-putback.exe"}) {
    SCOPED_TRACE(name);
    const std::string manifest = Manifest(Built(name));
    ASSERT_NE(manifest, "");
    EXPECT_NE(manifest.find("<longPathAware "), std::string::npos);
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"" + kFourNumbers + "\""), std::string::npos);
    // A UTF-8 code page of the process's own would make the via file's
    // bytes differ from what the editor reads in the system's code page.
    EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorvane::msitest
