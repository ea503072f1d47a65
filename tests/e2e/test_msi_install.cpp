// The installer packages as a user and an IT department use them, through
// Windows Installer itself (msiexec /qn): what an install puts where, that a
// newer package replaces the installed one in place and an older one is
// refused, and that uninstall takes everything of its own away and leaves
// the user's settings and drill files.

#include <windows.h>

#include <msi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_access.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"
#include "quorvane_version.h"
#include "tests/e2e/install_probe.h"
#include "tests/export/run_test_support.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"
#include "tests/support/win32/child_process.h"
#include "tests/support/win32/user_settings.h"

namespace quorvane::msitest {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) { return fs::exists(platform::PathFromUtf8(path)); }

// The programs' version resources' fixed file version, which their rows of
// the package carry.
const std::string kFileVersion = std::to_string(QUORVANE_VERSION_MAJOR) + "." +
                                 std::to_string(QUORVANE_VERSION_MINOR) + "." +
                                 std::to_string(QUORVANE_VERSION_PATCH) + ".0";

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(platform::PathFromUtf8(folder), error))
    names.push_back(platform::Utf8FromPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

std::string Property(const std::string& package, const std::string& name) {
  const auto rows =
      PackageQuery(package, "SELECT `Value` FROM `Property` WHERE `Property` = '" + name + "'");
  return rows.empty() ? "" : rows.front();
}

int Msiexec(const std::string& action, const std::string& package) {
  const testsupport::Finished f =
      testsupport::RunProgram("msiexec.exe", {action, package, "/qn"}, 120000);
  return f.exitCode;
}

std::string Built(const std::string& name) {
  return testsupport::ThisProgramFolder() + "\\..\\bin\\" + name;
}

std::wstring Environment(const wchar_t* name) {
  std::wstring value(32767, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

// The PATH a console started now gets: the machine's entries, then the
// user's, each expanded.
std::wstring NewConsolePath() {
  std::string joined;
  for (const auto& entries : {MachinePathEntries(), UserPathEntries()}) {
    for (const std::string& entry : entries) joined += entry + ";";
  }
  const std::wstring stored = platform::WideFromUtf8(joined);
  std::wstring expanded(32767, L'\0');
  const DWORD length = ExpandEnvironmentStringsW(stored.c_str(), expanded.data(),
                                                 static_cast<DWORD>(expanded.size()));
  expanded.resize(length ? length - 1 : 0);
  return expanded;
}

class InstallerPackage : public ::testing::Test {
 protected:
  InstallerPackage() {
    testsupport::UseRunLockIn(home.path());
    savedUserPath = UserPathValue();
    upgradeCode = Property(QUORVANE_TEST_USER_MSI, "UpgradeCode");
    // A run that died half way leaves its install behind; start clean.
    for (const std::string& code : RelatedProducts(upgradeCode)) {
      testsupport::RunProgram("msiexec.exe", {"/x", code, "/qn"}, 120000);
    }
  }
  ~InstallerPackage() override {
    for (const std::string& code : RelatedProducts(upgradeCode)) {
      testsupport::RunProgram("msiexec.exe", {"/x", code, "/qn"}, 120000);
    }
    SetUserPathValue(savedUserPath);
  }

  // The one installed-programs entry there must be, with its version and
  // the folder it went into.
  void ExpectOneEntry(const std::string& version, const std::string& folder) {
    const std::vector<InstalledEntry> entries = InstalledEntries("Quorvane");
    ASSERT_EQ(entries.size(), 1u);
    auto values = entries.front().values;
    EXPECT_EQ(values["DisplayVersion"], version) << entries.front().key;
    EXPECT_EQ(values["Publisher"], "Quorvane");
    EXPECT_NE(values["UninstallString"], "");
    EXPECT_TRUE(HoldsFolder({values["InstallLocation"]}, folder)) << values["InstallLocation"];
    const std::vector<std::string> codes = RelatedProducts(upgradeCode);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(ProductInfo(codes.front(), L"VersionString"), version);
    EXPECT_EQ(ProductInfo(codes.front(), L"ProductName"), "Quorvane");
    const std::optional<std::string> location = ProductInfo(codes.front(), L"InstallLocation");
    EXPECT_TRUE(location && HoldsFolder({*location}, folder)) << location.value_or("(none)");
    // The entry's icon: the installer keeps its copy of the package's icon
    // and names it as the product's, which the installed-programs list shows.
    const std::optional<std::string> icon = ProductInfo(codes.front(), L"ProductIcon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(ReadBytes(*icon), ReadBytes(QUORVANE_TEST_ICON)) << *icon;
  }

  // The programs beside each other and the fonts' licences in licenses\,
  // byte for byte the tree's.
  void ExpectInstalledFiles(const std::string& folder) {
    EXPECT_EQ(FileNames(folder),
              (std::vector<std::string>{"licenses", "quorvane-cli.exe", "quorvane-putback.exe",
                                        "quorvane.exe"}));
    const std::string licenses = folder + "\\licenses";
    EXPECT_EQ(FileNames(licenses),
              (std::vector<std::string>{"DejaVu.txt", "DroidSansFallback.txt"}));
    for (const char* name : {"DejaVu.txt", "DroidSansFallback.txt"}) {
      const std::string installed = ReadBytes(licenses + "\\" + name);
      EXPECT_FALSE(installed.empty()) << name;
      EXPECT_EQ(installed, ReadBytes(std::string(QUORVANE_TEST_LICENSES) + "\\" + name)) << name;
    }
  }

  // The shortcut starts the installed window program, in its folder, with
  // the program's icon (the package's copy of it).
  void ExpectShortcut(const std::string& lnk, const std::string& folder) {
    ASSERT_TRUE(Exists(lnk)) << lnk;
    const std::optional<ShortcutTarget> target = ReadShortcut(lnk);
    ASSERT_TRUE(target);
    EXPECT_TRUE(HoldsFolder({target->path}, folder + "\\quorvane.exe")) << target->path;
    EXPECT_TRUE(HoldsFolder({target->workingFolder}, folder)) << target->workingFolder;
    EXPECT_TRUE(Exists(target->iconFile)) << target->iconFile;
    EXPECT_EQ(ReadBytes(target->iconFile).substr(0, 4), std::string("\0\0\1\0", 4))
        << "an .ico file";
  }

  testsupport::TempFolder home;
  platform::RegistryStore store;
  testsupport::SavedSettings savedPrefix{"FNprefix"};
  std::optional<std::string> savedUserPath;
  std::string upgradeCode;
};

TEST_F(InstallerPackage, BothPackagesAreOneProductOfTheProjectVersion) {
  ASSERT_NE(upgradeCode, "");
  for (const char* package :
       {QUORVANE_TEST_MACHINE_MSI, QUORVANE_TEST_NEWER_MSI, QUORVANE_TEST_OLDER_MSI}) {
    EXPECT_EQ(Property(package, "UpgradeCode"), upgradeCode) << package;
  }
  EXPECT_EQ(Property(QUORVANE_TEST_USER_MSI, "ProductVersion"), QUORVANE_TEST_MSI_VERSION);
  EXPECT_EQ(Property(QUORVANE_TEST_MACHINE_MSI, "ProductVersion"), QUORVANE_TEST_MSI_VERSION);
  EXPECT_EQ(Property(QUORVANE_TEST_USER_MSI, "ALLUSERS"), "");
  EXPECT_EQ(Property(QUORVANE_TEST_MACHINE_MSI, "ALLUSERS"), "1");
  // Windows asks for no administrator for the per-user package only.
  ASSERT_GE(PackageWordCount(QUORVANE_TEST_USER_MSI), 0);
  EXPECT_EQ(PackageWordCount(QUORVANE_TEST_USER_MSI) & 8, 8);
  EXPECT_EQ(PackageWordCount(QUORVANE_TEST_MACHINE_MSI) & 8, 0);
  EXPECT_EQ(Property(QUORVANE_TEST_USER_MSI, "ARPPRODUCTICON"), "quorvane.ico");
  // /qn shows no message; with a user interface this is what an older
  // package says over a newer one.
  const auto conditions =
      PackageQuery(QUORVANE_TEST_USER_MSI, "SELECT `Description` FROM `LaunchCondition`");
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_EQ(conditions.front(),
            "A newer version of Quorvane is already installed. Uninstall it first to install "
            "this older version.");
  // The two programs, their put back helper and the licences of the fonts
  // compiled into them, nothing else: never the test stand-in. The programs
  // carry versions; the licences, plain files, none.
  for (const char* package : {QUORVANE_TEST_USER_MSI, QUORVANE_TEST_MACHINE_MSI}) {
    EXPECT_EQ(PackageQuery(package, "SELECT `FileName` FROM `File`"),
              (std::vector<std::string>{"quorvane.exe", "quorvane-cli.exe", "quorvane-putback.exe",
                                        "DejaVu.txt", "DroidSansFallback.txt"}))
        << package;
    EXPECT_EQ(PackageQuery(package, "SELECT `Version` FROM `File`"),
              (std::vector<std::string>{kFileVersion, kFileVersion, kFileVersion, "", ""}))
        << package;
  }
}

TEST_F(InstallerPackage, PerUserInstallsUpgradesRefusesTheOlderAndUninstallsCleanly) {
  const std::string folder = KnownFolder(FOLDERID_LocalAppData) + "\\Programs\\Quorvane";
  const std::string lnk = KnownFolder(FOLDERID_Programs) + "\\Quorvane.lnk";
  // A Path of the user's own before ours, which must stay as it was.
  SetUserPathValue(std::string("C:\\Tools\\Before"));

  {
    SCOPED_TRACE("install");
    ASSERT_EQ(Msiexec("/i", QUORVANE_TEST_USER_MSI), 0);
    ExpectInstalledFiles(folder);
    EXPECT_EQ(ReadBytes(folder + "\\quorvane.exe"), ReadBytes(Built("quorvane.exe")));
    EXPECT_EQ(ReadBytes(folder + "\\quorvane-cli.exe"), ReadBytes(Built("quorvane-cli.exe")));
    ExpectShortcut(lnk, folder);
    ExpectOneEntry(QUORVANE_TEST_MSI_VERSION, folder);
    const std::vector<std::string> path = UserPathEntries();
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path.front(), "C:\\Tools\\Before");
    EXPECT_TRUE(HoldsFolder(path, folder)) << path.back();
  }

  {
    SCOPED_TRACE("a new console finds quorvane-cli on the Path");
    const std::wstring before = Environment(L"PATH");
    SetEnvironmentVariableW(L"PATH", NewConsolePath().c_str());
    const testsupport::Finished f =
        testsupport::RunProgram("cmd.exe", {"/c", "quorvane-cli --version"});
    SetEnvironmentVariableW(L"PATH", before.c_str());
    EXPECT_EQ(f.exitCode, 0) << f.err;
    EXPECT_EQ(f.out.substr(0, f.out.find('\r')), "quorvane-cli " QUORVANE_VERSION);
  }

  testsupport::TempFolder designs;
  testsupport::TempFolder drills;
  {
    SCOPED_TRACE("the installed program against the stand-in");
    testsupport::ComSimProcess sim({.board = testsupport::WriteSmallBoard(designs)});
    const testsupport::Finished f = testsupport::RunProgram(
        folder + "\\quorvane-cli.exe",
        {"drill", "--folder", drills.path() + "\\", "--prefix", "PVias", "--offset-x", "0"});
    sim.Stop();
    EXPECT_EQ(f.exitCode, 0) << f.err;
    EXPECT_EQ(testsupport::DrillFiles(drills.path()), testsupport::SmallBoardDrillFiles());
    // Its scratch files went beside it; they are the program's, and the
    // uninstall below takes them along with the folder.
    EXPECT_TRUE(Exists(folder + "\\$$$tmpvias.asc"));
  }
  store.Write("FNprefix", "Kept-");

  {
    // Every build has a ProductCode of its own; a second build of the same
    // version once went in beside the first, a second entry of one name.
    SCOPED_TRACE("a package of the same version, built again, over it");
    ASSERT_EQ(Msiexec("/i", QUORVANE_TEST_REBUILT_MSI), 0);
    ExpectOneEntry(QUORVANE_TEST_MSI_VERSION, folder);
    EXPECT_TRUE(ReadBytes(folder + "\\quorvane-cli.exe") ==
                ReadBytes(Built("quorvane-cli.exe")) + QUORVANE_TEST_REBUILT_MARK)
        << "the rebuilt package's files";
    EXPECT_EQ(UserPathEntries().size(), 2u);
  }

  {
    SCOPED_TRACE("a newer package over it");
    ASSERT_EQ(Msiexec("/i", QUORVANE_TEST_NEWER_MSI), 0);
    ExpectOneEntry(QUORVANE_TEST_NEWER_VERSION, folder);
    const std::string installed = ReadBytes(folder + "\\quorvane-cli.exe");
    EXPECT_EQ(installed, ReadBytes(Built("quorvane-cli.exe")) + QUORVANE_TEST_MARK)
        << "the newer package's files";
    EXPECT_EQ(ReadBytes(folder + "\\quorvane.exe"),
              ReadBytes(Built("quorvane.exe")) + QUORVANE_TEST_MARK);
    ExpectShortcut(lnk, folder);
    const std::vector<std::string> path = UserPathEntries();
    EXPECT_EQ(path.size(), 2u) << "the folder once, not once per version";
    EXPECT_TRUE(HoldsFolder(path, folder));
  }

  {
    SCOPED_TRACE("an older package over the newer one");
    EXPECT_NE(Msiexec("/i", QUORVANE_TEST_OLDER_MSI), 0);
    ExpectOneEntry(QUORVANE_TEST_NEWER_VERSION, folder);
    EXPECT_EQ(ReadBytes(folder + "\\quorvane-cli.exe"),
              ReadBytes(Built("quorvane-cli.exe")) + QUORVANE_TEST_MARK);
  }

  {
    SCOPED_TRACE("uninstall");
    ASSERT_EQ(Msiexec("/x", QUORVANE_TEST_NEWER_MSI), 0);
    EXPECT_FALSE(Exists(folder)) << "files and folder gone";
    EXPECT_FALSE(Exists(lnk));
    EXPECT_TRUE(InstalledEntries("Quorvane").empty());
    EXPECT_TRUE(RelatedProducts(upgradeCode).empty());
    EXPECT_EQ(UserPathEntries(), std::vector<std::string>{"C:\\Tools\\Before"});
    EXPECT_EQ(store.Read("FNprefix"), std::optional<std::string>("Kept-")) << "the settings stay";
    EXPECT_EQ(testsupport::DrillFiles(drills.path()), testsupport::SmallBoardDrillFiles())
        << "the drill files stay";
  }
}

TEST_F(InstallerPackage, PerMachineInstallsForEveryUserAndUninstallsCleanly) {
  const std::string folder = KnownFolder(FOLDERID_ProgramFiles) + "\\Quorvane";
  const std::vector<std::string> machinePath = MachinePathEntries();
  ASSERT_EQ(Msiexec("/i", QUORVANE_TEST_MACHINE_MSI), 0);
  ExpectInstalledFiles(folder);
  ExpectOneEntry(QUORVANE_TEST_MSI_VERSION, folder);
  // Windows puts a per-machine package's shortcut in every user's Start
  // menu; Wine's Windows Installer puts it in the installing user's.
  std::string lnk = KnownFolder(FOLDERID_CommonPrograms) + "\\Quorvane.lnk";
  if (!Exists(lnk)) lnk = KnownFolder(FOLDERID_Programs) + "\\Quorvane.lnk";
  ExpectShortcut(lnk, folder);
  EXPECT_TRUE(HoldsFolder(MachinePathEntries(), folder));
  EXPECT_FALSE(HoldsFolder(UserPathEntries(), folder)) << "the machine's Path, not the user's";

  ASSERT_EQ(Msiexec("/x", QUORVANE_TEST_MACHINE_MSI), 0);
  EXPECT_FALSE(Exists(folder));
  EXPECT_FALSE(Exists(lnk));
  EXPECT_TRUE(InstalledEntries("Quorvane").empty());
  EXPECT_EQ(MachinePathEntries(), machinePath) << "ours out, the rest as it was";
}

}  // namespace
}  // namespace quorvane::msitest
