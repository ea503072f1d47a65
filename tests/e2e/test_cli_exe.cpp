// quorvane-cli.exe as a script on Windows sees it: words beyond ASCII on its
// command line, what each stream gets, the exit codes, the registry.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"
#include "quorvane_version.h"
#include "tests/support/temp_board.h"
#include "tests/support/win32/child_process.h"
#include "tests/support/win32/user_settings.h"

namespace quorvane::testsupport {
namespace {

const std::string kLetters = "Pr\u00fcfung \u20ac";

class CliExe : public ::testing::Test {
 protected:
  CliExe() { UseRunLockIn(home.path()); }

  // The two streams with their line ends as a Windows console program
  // writes them, CR LF, read back as LF so the texts compare with Linux's.
  Finished Cli(const std::vector<std::string>& args) {
    Finished f = RunProgram(ThisProgramFolder() + "\\..\\bin\\quorvane-cli.exe", args);
    lastRawErr = f.err;
    f.out = WithoutCr(f.out);
    f.err = WithoutCr(f.err);
    return f;
  }
  static std::string WithoutCr(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
    }
    return plain;
  }

  std::string lastRawErr;

  testsupport::TempFolder home;
  platform::RegistryStore store;
  // The prefix is the user's: put back what was there.
  SavedSettings prefix{"FNprefix"};
  const std::optional<std::string> saved = prefix.Found("FNprefix");
};

TEST_F(CliExe, UsageAndHelpAsOnLinux) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string onOut;  // a part of standard output, "" for none
    std::string onErr;  // a part of standard error
  };
  const Case cases[] = {
      {{}, 2, "", "usage: quorvane-cli drill "},
      {{"--help"}, 0, "usage: quorvane-cli drill ", ""},
      {{"--version"}, 0, "quorvane-cli " QUORVANE_VERSION "\n", ""},
      {{"export"}, 2, "", "quorvane-cli: unknown command 'export'\nusage: quorvane-cli"},
      {{"drill", "--offset-x"}, 2, "", "quorvane-cli drill: option --offset-x needs a value\n"},
      {{"drill", "--" + kLetters}, 2, "", "unknown argument '--" + kLetters + "'"},
      {{"viadefs", "--yes"}, 2, "", "quorvane-cli viadefs: unknown argument '--yes'\n"},
  };
  for (const Case& c : cases) {
    const Finished f = Cli(c.args);
    const std::string label = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(f.exitCode, c.exitCode) << label << f.err;
    if (!c.onOut.empty())
      EXPECT_NE(f.out.find(c.onOut), std::string::npos) << label << f.out;
    else
      EXPECT_EQ(f.out, "") << label;
    if (!c.onErr.empty())
      EXPECT_NE(f.err.find(c.onErr), std::string::npos) << label << f.err;
    else
      EXPECT_EQ(f.err, "") << label;
  }
}

// No editor: the run ends with the message and exit 1 before anything is
// stored, the prefix given included.
TEST_F(CliExe, WithoutAnEditorTheRunEndsWithItsMessage) {
  testsupport::TempFolder target(kLetters);
  const Finished f = Cli({"drill", "--folder", target.path() + "\\", "--prefix", kLetters});
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.err, "No Layout session detected. Start the editor (or layout-sim) and run again.\n");
  EXPECT_EQ(lastRawErr,
            "No Layout session detected. Start the editor (or layout-sim) and run again.\r\n");
  EXPECT_EQ(f.out, "");
  EXPECT_EQ(store.Read("FNprefix"), saved);

  const Finished v = Cli({"viadefs", "--prefix", "vp"});
  EXPECT_EQ(v.exitCode, 1);
  EXPECT_NE(v.err, "");
}

}  // namespace
}  // namespace quorvane::testsupport
