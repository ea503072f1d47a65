#!/usr/bin/env bash
# Finishes a package wixl built, with what wixl does not write itself:
# - the install folder on the Path of the package's scope, as the last
#   entry, taken out again on uninstall (the Environment table and the two
#   standard actions that read it);
# - the programs' scratch files ($$$tmpvias.asc, $$$viadef.asc, which they
#   write beside themselves when that folder is writable) removed on
#   uninstall, so that the folder goes too; they are never the user's files;
# - the programs' file versions in the File table (the programs' rows
#   only, not the licences'), so that the installer
#   and inventory tools see versioned files, as the programs' own version
#   resources say;
# - ARPINSTALLLOCATION, so that the installed programs' entry has its
#   InstallLocation (inventory tools and IT scripts look the folder up there);
# - a package of the same version upgrades the installed one: every build
#   has a ProductCode of its own, and without this a rebuilt 1.40 went in
#   beside the installed 1.40 as a second entry.
# Usage: packaging/finish-package.sh PACKAGE.msi perUser|perMachine FILE_VERSION
set -euo pipefail
msi="$1"
scope="$2"
file_version="$3"
# "=" sets the variable on install, "-" takes the value out on uninstall,
# "*" makes it the system's variable rather than the user's; "[~];" keeps
# what the Path holds and adds ours after it.
case "$scope" in
  perUser) name='=-Path' ;;
  perMachine) name='=-*Path' ;;
  *) echo "finish-package.sh: scope must be perUser or perMachine, not '$scope'" >&2; exit 2 ;;
esac
msibuild "$msi" -q "CREATE TABLE \`Environment\` (\`Environment\` CHAR(72) NOT NULL, \`Name\` CHAR(255) NOT NULL LOCALIZABLE, \`Value\` CHAR(255) LOCALIZABLE, \`Component_\` CHAR(72) NOT NULL PRIMARY KEY \`Environment\`)"
msibuild "$msi" -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('QuorvanePath', '$name', '[~];[INSTALLDIR]', 'QuorvaneCli')"
# The places the standard sequence gives them: after the old files are
# removed, after the new ones are in.
msibuild "$msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)"
msibuild "$msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"
# The programs only: a text file with a version would be replaced or kept by
# its number, not by its date as an unversioned file is.
programs="$(msiinfo export "$msi" File | awk -F'\t' 'NR > 3 && $3 ~ /\.exe$/ { print $1 }')"
for file in $programs; do
  msibuild "$msi" -q "UPDATE \`File\` SET \`Version\` = '$file_version', \`Language\` = '1033' WHERE \`File\` = '$file'"
done
# One row a name: Wine's installer does not expand wildcards here.
for scratch in '$$$tmpvias.asc' '$$$viadef.asc'; do
  key="RemoveScratch${scratch:3:3}"
  msibuild "$msi" -q "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`FileName\`, \`DirProperty\`, \`InstallMode\`) VALUES ('$key', 'QuorvaneWindow', '$scratch', 'INSTALLDIR', 2)"
done
# Set once the folder is resolved, before the product is registered.
msibuild "$msi" -q "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`) VALUES ('SetInstallLocation', 51, 'ARPINSTALLLOCATION', '[INSTALLDIR]')"
msibuild "$msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('SetInstallLocation', 1010)"
# 513: migrate features (1) and the maximum version inclusive (0x200), on the
# row that finds the versions this package replaces. Attributes is part of
# the row's key, so the row is made anew from wixl's.
upgrade="$(msiinfo export "$msi" Upgrade | awk -F'\t' '{ sub(/\r$/, "") } $7 == "WIX_UPGRADE_DETECTED" { print $1 " " $3 }')"
read -r upgrade_code upgrade_max <<<"$upgrade"
if [ -z "$upgrade_max" ]; then
  echo "finish-package.sh: no upgrade row in $msi" >&2
  exit 1
fi
msibuild "$msi" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'"
msibuild "$msi" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade_code', '$upgrade_max', 513, 'WIX_UPGRADE_DETECTED')"
