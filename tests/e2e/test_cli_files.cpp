// The command line's files and outputs as a user meets them: hand-edited
// settings, targets that are not files, outputs that would overwrite each
// other and streams that cannot be written.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "tests/e2e/cli_run_fixture.h"

namespace quorvane::clitest {
namespace {

using quorvane::testsupport::DrillFiles;
using quorvane::testsupport::ReadBytes;
using quorvane::testsupport::WriteFile;

// A stored value as a user may have written it, read in three locales: the
// value is the text in the file, never a list of its comma's parts, and a
// text that is no number is said, used as 0 and left in the file as it was.
struct StoredLimitCase {
  const char* name;
  const char* stored;  // the partialmaxsize line's value, as in the file
  bool number;         // reads as 0.2; otherwise the notice and 0
};

class StoredLimit : public CliRunSafetyTest,
                    public ::testing::WithParamInterface<StoredLimitCase> {};

TEST_P(StoredLimit, IsReadAsTheTextInTheFile) {
  const StoredLimitCase& c = GetParam();
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  for (const char* locale : {"C", "de_DE.UTF-8", "ar_EG.UTF-8"}) {
    SCOPED_TRACE(locale);
    for (const auto& entry : fs::directory_iterator(out.path())) fs::remove(entry.path());
    const std::string ini = home.File("Tavo.ini");
    const std::string contents = std::string("[quorvane]\nFNprefix=PV,ias\npartialonly=True\n") +
                                 "partialmaxsize=" + c.stored + "\n";
    WriteFile(ini, contents);
    extraEnv = {{"LC_ALL", locale}, {"LANG", locale}};

    const Finished f = Cli(Folder());

    const std::vector<std::string> names{"PV,ias1-2.drl", "PV,ias2-3.drl", "PV,ias3-4.drl"};
    std::vector<std::string> written;
    for (const auto& [name, bytes] : DrillFiles(out.path())) written.push_back(name);
    EXPECT_EQ(written, names);
    if (c.number) {
      EXPECT_EQ(f.exitCode, 0) << f.err;
      EXPECT_EQ(f.err, "Completed. See the *.drl files in the design file's location.\n");
      // 0.1524 mm is kept, 0.2032 and 0.3048 are not.
      EXPECT_NE(ReadBytes(out.File("PV,ias2-3.drl")).find("T1C0.1524\r\n"), std::string::npos);
      EXPECT_EQ(ReadBytes(out.File("PV,ias1-2.drl")).find("T1C0.2032"), std::string::npos);
    } else {
      EXPECT_EQ(f.exitCode, 1);
      std::string notice;
      if (*c.stored != '\0') {
        notice =
            "The setting 'partialmaxsize' in '" + ini + "' is not a number; Quorvane uses 0.\n";
      }
      EXPECT_EQ(f.err, notice + "Partial vias less than 0 leaves no via in any file.\n");
      // What could not be read stays for the user to mend, byte for byte.
      EXPECT_EQ(ReadBytes(ini), contents);
    }
    // The prefix with its comma is never rewritten as a list ("PV, ias").
    EXPECT_NE(ReadBytes(ini).find("\nFNprefix=PV,ias\n"), std::string::npos) << ReadBytes(ini);
    ExpectEditorPutBack();
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, StoredLimit, ::testing::Values(
    StoredLimitCase{"Comma", "0,2", true},
    StoredLimitCase{"QuotedWithBlanks", "\" 0,2 \"", true},
    StoredLimitCase{"CommaAndExponent", "0,2e0", true},
    StoredLimitCase{"Point", "0.2", true},
    StoredLimitCase{"Empty", "", false},
    StoredLimitCase{"TwoCommas", "0,2,3", false},
    StoredLimitCase{"Words", "a fifth", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A drill file that is a link to a device node (one the test makes, never a
// system file), or a pipe in a drill file's place: nothing is replaced, the
// node stays a node.
TEST_F(CliRunSafetyTest, ADrillFileThatIsNoRegularFileReplacesNothing) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  const std::string device = boards.File("mynull");
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const std::string fifo = boards.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0) << std::strerror(errno);
  for (const std::string& node : {device, fifo}) {
    if (node == device && !haveDevice) continue;  // no mknod here: the pipe stands alone
    SCOPED_TRACE(node);
    for (const auto& entry : fs::directory_iterator(out.path())) fs::remove(entry.path());
    PlantOldFile();
    fs::create_symlink(node, out.File("PVias2-3.drl"));

    const Finished f = Cli(QStringList(Folder()) << "--yes");

    EXPECT_EQ(f.exitCode, 1);
    EXPECT_EQ(f.err,
              "WriteFiles: 75 Not a regular file (PVias2-3.drl)\n"
              "Export finished with errors. No drill file was replaced.\n");
    EXPECT_EQ(ReadBytes(out.File("PVias1-2.drl")), kOld);
    EXPECT_TRUE(fs::is_symlink(out.File("PVias2-3.drl")));
    EXPECT_FALSE(fs::is_regular_file(node));
    EXPECT_FALSE(fs::exists(out.File("PVias3-4.drl")));
    ExpectEditorPutBack();
  }
}

// A device node of the test's own with the numbers of /dev/full (1, 7),
// or nothing where the test may not make one.
std::optional<std::string> FullDevice(const TempFolder& folder) {
  const std::string node = folder.File("full");
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return std::nullopt;
  return node;
}

// Standard output on a device that takes nothing, as /dev/full: the run's
// files are written, but what was to go to standard output is lost, and the
// command says so instead of exiting 0.
TEST_F(CliRunSafetyTest, StandardOutputThatTakesNothingExitsOne) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  const std::optional<std::string> full = FullDevice(boards);
  if (!full) GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json);
    QStringList args = Folder();
    if (json) args << "--json";
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->setStandardOutputFile(QString::fromStdString(*full));
    process->start(QString::fromStdString(cli), args);
    ASSERT_TRUE(process->waitForStarted(10000));
    const Finished f = Finish(*process);
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_EQ(f.err,
              "Completed. See the *.drl files in the design file's location.\n"
              "quorvane-cli: standard output could not be written; what was printed there is "
              "lost.\n");
    EXPECT_EQ(DrillFiles(out.path()).size(), 3u);
    ExpectEditorPutBack();
  }
}

// The report onto a device (the test's own node): refused before the editor
// is locked, and the node is left as it was.
TEST_F(CliRunSafetyTest, AReportOntoADeviceIsRefusedBeforeTheEditorIsLocked) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  std::string node = FullDevice(boards).value_or(std::string());
  if (node.empty()) {
    node = boards.File("fifo");  // no mknod here: a pipe is no file either
    ASSERT_EQ(::mkfifo(node.c_str(), 0666), 0) << std::strerror(errno);
  }
  control->ResetCallCounts();
  const Finished f = Cli(QStringList(Folder()) << "--report" << QString::fromStdString(node));
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err, "quorvane-cli drill: --report: Error 75 Not a regular file ('" + node + "')\n");
  EXPECT_EQ(Calls("Application.lockserver"), 0);
  EXPECT_FALSE(fs::is_regular_file(node));
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  ExpectEditorPutBack();
}

// A 300-character prefix: too long, said before the editor is locked, and
// no file of the folder is named as left from before.
TEST_F(CliRunSafetyTest, APrefixTooLongForTheSystemIsSaidFirst) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  PlantOldFile();
  control->ResetCallCounts();
  const std::string prefix(300, 'P');
  const Finished f = Cli(QStringList(Folder()) << "--prefix" << QString::fromStdString(prefix));
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err, "The file name '" + prefix +
                       "1-2.drl' cannot be used (File name too long: at most 255 bytes in this "
                       "folder).\n");
  EXPECT_EQ(Calls("Application.lockserver"), 0);
  ExpectOnlyTheOldFile();
  ExpectEditorPutBack();
}

}  // namespace
}  // namespace quorvane::clitest
