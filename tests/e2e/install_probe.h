#pragma once
// What an installed program leaves in the system, read the way Windows
// itself reads it: the installed-programs entries, a shortcut's target, the
// Path of the user and of the machine, a program's version resource.

#include <windows.h>

#include <shlobj.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::msitest {

// One entry of the installed-programs list (an Uninstall key of the user or
// of the machine), with its values as text.
struct InstalledEntry {
  std::string key;  // "HKCU\...\{product code}" or "HKLM\...\{product code}"
  std::map<std::string, std::string> values;
};

// Every entry whose DisplayName is name.
std::vector<InstalledEntry> InstalledEntries(const std::string& name);

// The product codes installed for an upgrade code, as Windows Installer
// counts them (MsiEnumRelatedProducts).
std::vector<std::string> RelatedProducts(const std::string& upgradeCode);

// An installed product's property (MsiGetProductInfo); nullopt if unknown.
std::optional<std::string> ProductInfo(const std::string& productCode, const wchar_t* property);

// The first column of every row a query gives on a package's database, as
// text, e.g. "SELECT `Value` FROM `Property` WHERE `Property` = 'UpgradeCode'".
std::vector<std::string> PackageQuery(const std::string& package, const std::string& sql);

// The package's word count summary property (PID_WORDCOUNT): bit 8 says
// that installing it needs no elevation. -1 when unreadable.
int PackageWordCount(const std::string& package);

struct ShortcutTarget {
  std::string path;
  std::string workingFolder;
  std::string iconFile;
};
// The target of a .lnk file, resolved by the shell's own link object.
std::optional<ShortcutTarget> ReadShortcut(const std::string& lnk);

// The Path entries of the user (HKCU\Environment) or of the machine, as
// stored, unexpanded; a missing Path gives no entries.
std::vector<std::string> UserPathEntries();
std::vector<std::string> MachinePathEntries();
std::optional<std::string> UserPathValue();
void SetUserPathValue(const std::optional<std::string>& value);

// True when entries holds folder, with or without its closing separator,
// in any letter case, as the system looks up a program.
bool HoldsFolder(const std::vector<std::string>& entries, const std::string& folder);

// A known folder (FOLDERID_...) without a closing separator.
std::string KnownFolder(REFKNOWNFOLDERID folder);

// A program's version resource: the fixed file and product versions as
// "a.b.c.d", then each string of its first language block by name.
struct VersionResource {
  std::string fixedFileVersion;
  std::string fixedProductVersion;
  std::map<std::string, std::string> strings;
};
std::optional<VersionResource> ReadVersionResource(const std::string& program);

}  // namespace quorvane::msitest
