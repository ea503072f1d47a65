// quorvane-cli.exe against layout-sim.exe, as a script on Windows runs it:
// the program copied into a folder whose name goes beyond ASCII (its scratch
// files go there), exporting into another such folder with such a prefix.

#include <windows.h>

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_access.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"
#include "tests/export/run_test_support.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win32/child_process.h"
#include "tests/support/win32/user_settings.h"

namespace quorvane::testsupport {
namespace {

namespace fs = std::filesystem;
const std::string kLetters = "Pr\u00fcfung \u20ac";

class CliExeWithEditor : public ::testing::Test {
 protected:
  CliExeWithEditor() {
    UseRunLockIn(home.path());
    fs::copy_file(platform::PathFromUtf8(ThisProgramFolder() + "\\..\\bin\\quorvane-cli.exe"),
                  platform::PathFromUtf8(Program()));
    // The helper it hands a broken-off put back to is looked for beside it.
    fs::copy_file(platform::PathFromUtf8(ThisProgramFolder() + "\\..\\bin\\quorvane-putback.exe"),
                  platform::PathFromUtf8(installed.path() + "\\quorvane-putback.exe"));
    sim.Start({.board = testsupport::WriteSmallBoard(designs)});
  }
  ~CliExeWithEditor() override {
    SetEnvironmentVariableW(L"QUORVANE_CALL_TIMEOUTS", nullptr);
    sim.Stop();
  }

  std::string Program() const { return installed.path() + "\\quorvane-cli.exe"; }
  static std::vector<std::string> Lines(const std::string& text) { return OutputLines(text); }

  // Running copies of the put back helper, by their program's name.
  static int HelpersRunning() {
    int running = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
      if (_wcsicmp(entry.szExeFile, L"quorvane-putback.exe") == 0) ++running;
    }
    CloseHandle(snapshot);
    return running;
  }

  static bool WaitFor(const std::function<bool()>& condition, unsigned timeoutMs = 20000) {
    for (unsigned waited = 0; waited < timeoutMs; waited += 50) {
      if (condition()) return true;
      Sleep(50);
    }
    return condition();
  }

  bool JournalEmpty() const {
    std::error_code ec;
    const fs::path folder = platform::PathFromUtf8(home.path() + "\\editor-journal");
    return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
  }

  // Every record's text, for a failure to show who held it and in what
  // state: a record its helper never took over still names the run.
  std::string JournalText() const {
    std::string text;
    std::error_code ec;
    const fs::path folder = platform::PathFromUtf8(home.path() + "\\editor-journal");
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      text += "\n" + platform::Utf8FromPath(entry.path().filename()) + ":\n";
      if (std::FILE* file = platform::OpenFile(platform::Utf8FromPath(entry.path()), "rb")) {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
          text.append(buffer, n);
        }
        std::fclose(file);
      }
    }
    return text.empty() ? " (the journal is empty)" : text;
  }

  testsupport::TempFolder home;
  testsupport::TempFolder installed{kLetters};
  testsupport::TempFolder designs{kLetters};
  platform::RegistryStore store;
  SavedSettings savedPrefix{"FNprefix"};
  testsupport::ComSimProcess sim;
};

TEST_F(CliExeWithEditor, DrillWritesTheFilesLinuxWritesAndLeavesTheEditorAsFound) {
  testsupport::TempFolder target(kLetters);
  const Finished f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\", "--prefix",
                                            kLetters + "-", "--offset-x", "0"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(Lines(f.out),
            (std::vector<std::string>{"Connected to small.asc", "4 electrical layers", "",
                                      "Total 4 vias.", "Processing 0 of 2.", "Processing 1 of 2.",
                                      "Processing 2 of 2.", "Completed."}));
  EXPECT_EQ(Lines(f.err), std::vector<std::string>{
                              "Completed. See the *.drl files in the design file's location."});
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : testsupport::SmallBoardDrillFiles()) {
    expected[kLetters + "-" + name.substr(std::string("PVias").size())] = bytes;
  }
  EXPECT_EQ(testsupport::DrillFiles(target.path()), expected);
  // The editor's export for the read-back went beside the program.
  EXPECT_TRUE(fs::exists(platform::PathFromUtf8(installed.path() + "\\$$$tmpvias.asc")));
  EXPECT_EQ(store.Read("FNprefix"), std::optional<std::string>(kLetters + "-"));
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), 2) << "the design is back in mils";
}

// The Unix path of a Windows one, where Wine can tell (it can, under Wine).
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* unix = toUnix(platform::WideFromUtf8(path).c_str());
  if (!unix) return {};
  std::string text = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return text;
}

// A file URL of a Unix path, every byte beyond the plain ones escaped.
std::string FileUrl(const std::string& path) {
  std::string url = "file://";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

TEST_F(CliExeWithEditor, HtmlAndPngPicturesAreWrittenAndTheBrowserRendersThePage) {
  testsupport::TempFolder target(kLetters);
  const std::string html = target.path() + "\\report.html";
  const std::string stackupPng = target.path() + "\\stackup.png";
  const Finished f =
      RunProgram(Program(), {"drill", "--folder", target.path() + "\\", "--prefix", kLetters + "-",
                             "--html", html, "--stackup", stackupPng});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  const std::string page = testsupport::ReadBytes(platform::PathFromUtf8(html));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  std::size_t pictures = 0;
  for (std::size_t at = page.find("<svg "); at != std::string::npos;
       at = page.find("<svg ", at + 1)) {
    ++pictures;
  }
  EXPECT_EQ(pictures, 1u + 3u);  // the stack-up and a map per pair
  EXPECT_NE(page.find("<td>" + kLetters + "-</td>"), std::string::npos);

  // The PNG stack-up, drawn by GDI, has the size of the page's stack-up.
  const std::string png = testsupport::ReadBytes(platform::PathFromUtf8(stackupPng));
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  auto big = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  const std::size_t svg = page.find("<svg ");
  const std::size_t widthAt = page.find(" width=\"", svg) + 8;
  const double width = std::stod(page.substr(widthAt, page.find('"', widthAt) - widthAt));
  EXPECT_EQ(big(16), static_cast<unsigned>(std::ceil(width)));

  // Debian's chromium, started through Wine as a Unix program, where it is
  // installed: it must render the page and print it.
  const std::string browser = "/usr/bin/chromium";
  if (GetFileAttributesW((L"Z:" + platform::WideFromUtf8(browser)).c_str()) ==
      INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no chromium here";
  }
  const std::string shot = target.path() + "\\report.png";
  const std::string pdf = target.path() + "\\report.pdf";
  // Wine's start does not wait for a Unix program: each run has a profile
  // of its own, and the test waits for the file it writes.
  testsupport::TempFolder shotProfile;
  testsupport::TempFolder pdfProfile;
  const std::pair<std::string, const testsupport::TempFolder*> runs[] = {
      {"--screenshot=" + UnixPath(shot), &shotProfile},
      {"--print-to-pdf=" + UnixPath(pdf), &pdfProfile}};
  for (const auto& [output, profile] : runs) {
    const Finished b = RunProgram(
        "C:\\windows\\system32\\start.exe",
        {"/unix", browser, "--headless", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-sandbox", "--user-data-dir=" + UnixPath(profile->path()), "--window-size=1280,4000",
         output, FileUrl(UnixPath(html))},
        120000);
    EXPECT_EQ(b.exitCode, 0) << output << b.err;
  }
  for (const std::string& file : {shot, pdf}) {
    std::uintmax_t size = 0;
    for (int wait = 0; wait < 600; ++wait) {
      std::error_code ec;
      const std::uintmax_t now = fs::file_size(platform::PathFromUtf8(file), ec);
      if (!ec && now > 0 && now == size) break;  // there and no longer growing
      size = ec ? 0 : now;
      Sleep(200);
    }
  }
  const std::string screenshot = testsupport::ReadBytes(platform::PathFromUtf8(shot));
  EXPECT_EQ(screenshot.substr(0, 4), "\x89PNG");
  EXPECT_GT(screenshot.size(), 20000u);
  const std::string printed = testsupport::ReadBytes(platform::PathFromUtf8(pdf));
  EXPECT_EQ(printed.rfind("%PDF-", 0), 0u);
}

// The maps' folder was once made from a narrow string: "Ärger" came
// out garbled, exit 0. Every output goes where its path says.
TEST_F(CliExeWithEditor, EveryOutputGoesIntoFoldersBeyondAscii) {
  testsupport::TempFolder target(kLetters);
  testsupport::TempFolder reports("\u00c4rger");
  const std::string maps = reports.path() + "\\maps \u00c4rger\\";
  const Finished f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\", "--report",
                                            reports.path() + "\\Bericht \u00fc.txt", "--stackup",
                                            reports.path() + "\\Lagen \u20ac.svg", "--maps", maps});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(platform::PathFromUtf8(reports.path()))) {
    names.push_back(platform::Utf8FromPath(e.path().filename()));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bericht \u00fc.txt", "Lagen \u20ac.svg",
                                             "maps \u00c4rger"}));
  std::vector<std::string> mapNames;
  for (const auto& e : fs::directory_iterator(platform::PathFromUtf8(maps))) {
    mapNames.push_back(platform::Utf8FromPath(e.path().filename()));
  }
  std::sort(mapNames.begin(), mapNames.end());
  EXPECT_EQ(mapNames,
            (std::vector<std::string>{"PVias1-2-map.svg", "PVias2-3-map.svg", "PVias3-4-map.svg"}));
}

// A REG_DWORD where a text belongs once stopped the run with "Error 75
// Path/File access error in function 'GetpaSetting'.", whatever the command
// line gave: it is a bad value, named with its key, and the run goes on.
TEST_F(CliExeWithEditor, ASettingOfAnotherTypeIsNamedAndTheRunGoesOn) {
  const std::wstring key = platform::WideFromUtf8(platform::kRegistrySettingsKey);
  const std::optional<std::string> savedPartial = store.Read("partialonly");
  const DWORD one = 1;
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"partialonly", REG_DWORD, &one, sizeof one),
      ERROR_SUCCESS);
  testsupport::TempFolder target;
  const Finished f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\",
                                            "--no-partial-only", "--prefix", "PVias"});
  if (savedPartial) {
    store.Write("partialonly", *savedPartial);
  } else {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"partialonly");
  }
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(Lines(f.err),
            (std::vector<std::string>{
                "The setting 'partialonly' in 'HKEY_CURRENT_USER\\Software\\VB and VBA Program "
                "Settings\\Tavo\\quorvane' is not a text value; Quorvane uses its default.",
                "Completed. See the *.drl files in the design file's location."}));
  EXPECT_EQ(testsupport::DrillFiles(target.path()), testsupport::SmallBoardDrillFiles());
}

TEST_F(CliExeWithEditor, ViadefsImportsTheDefinitionsItLists) {
  const Finished f = RunProgram(Program(), {"viadefs"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.err, "");
  const std::vector<std::string> listed = Lines(f.out);
  std::vector<std::string> imported;
  for (const auto& def : sim.control().ViaDefinitions()) imported.push_back(def.name);
  ASSERT_EQ(listed.size(), 6u) << f.out;  // every span of four layers
  for (const std::string& name : listed) {
    EXPECT_NE(std::find(imported.begin(), imported.end(), name), imported.end()) << name;
  }
  EXPECT_TRUE(fs::exists(platform::PathFromUtf8(installed.path() + "\\$$$viadef.asc")));
}

// The programs declare long-path awareness; nothing they build stops at 260
// characters, so an export folder of 300 gets its files like any other, and
// an older file there is found and named as in any other folder.
TEST_F(CliExeWithEditor, DrillWritesIntoAnExportFolderOf300Characters) {
  testsupport::TempFolder target(kLetters);
  // 300 characters of the system's (UTF-16), in folders of at most 60.
  std::string folder = target.path();
  const auto length = [&folder] { return platform::WideFromUtf8(folder).size(); };
  while (length() + 61 < 300) folder += "\\" + std::string(60, 'd');
  folder += "\\" + std::string(300 - length() - 1, 'd');
  ASSERT_EQ(length(), 300u);
  fs::create_directories(platform::PathFromUtf8(folder));
  const std::string older = "M48\r\nM30\r\n";
  std::ofstream(platform::PathFromUtf8(folder + "\\PVias9-10.drl"), std::ios::binary) << older;

  const Finished f = RunProgram(
      Program(), {"drill", "--folder", folder + "\\", "--prefix", "PVias", "--offset-x", "0"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(Lines(f.err).front(), "Older drill files not written by this run: PVias9-10.drl");
  std::map<std::string, std::string> expected = testsupport::SmallBoardDrillFiles();
  expected["PVias9-10.drl"] = older;
  EXPECT_EQ(testsupport::DrillFiles(folder), expected);

  // The C++ library's remove_all cannot walk past 260 characters here (see
  // platform::FileNamesIn): the folders go one by one, deepest first.
  for (const std::string& name : platform::FileNamesIn(folder).value_or(std::vector<std::string>{}))
    fs::remove(platform::PathFromUtf8(folder + "\\" + name));
  for (std::string part = folder; part.size() > target.path().size();
       part = part.substr(0, part.find_last_of('\\'))) {
    fs::remove(platform::PathFromUtf8(part));
  }
}

// The editor reads the via file in the system's code page: a letter that
// code page holds is written as its one byte there, and the definitions
// arrive under the names shown; a letter it lacks, or would only
// approximate, is refused before anything is written.
TEST_F(CliExeWithEditor, ViadefsWritesTheSystemCodePageAndRefusesLettersOutsideIt) {
  if (GetACP() != 1252) GTEST_SKIP() << "the cases are for code page 1252, this is " << GetACP();
  const std::string file = installed.path() + "\\$$$viadef.asc";

  ASSERT_EQ(RunProgram(Program(), {"viadefs", "--prefix", "Pruf"}).exitCode, 0);
  const std::string ascii = ReadBytes(platform::PathFromUtf8(file));
  const Finished f = RunProgram(Program(), {"viadefs", "--prefix", "Pr\u00fcf"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  std::string expected = ascii;
  for (std::size_t at = 0; (at = expected.find("Pruf", at)) != std::string::npos; at += 4)
    expected.replace(at, 4,
                     "Pr\xfc"
                     "f");
  EXPECT_EQ(ReadBytes(platform::PathFromUtf8(file)), expected);
  std::vector<std::string> imported;
  for (const auto& def : sim.control().ViaDefinitions()) {
    if (def.name.rfind("Pr\u00fcf", 0) == 0) imported.push_back(def.name);
  }
  EXPECT_EQ(imported.size(), 6u);
  EXPECT_NE(std::find(imported.begin(), imported.end(), "Pr\u00fcf1-2"), imported.end());

  for (const std::string letter : {"\u03a9", "\u0101"}) {  // not in 1252; "a" only by best fit
    SCOPED_TRACE(letter);
    std::filesystem::remove(platform::PathFromUtf8(file));
    const std::string prefix = "Pr\u00fcf" + letter;
    const Finished refused = RunProgram(Program(), {"viadefs", "--prefix", prefix});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Lines(refused.err),
              std::vector<std::string>{"The prefix '" + prefix +
                                       "' cannot be used: via names may not contain '" + letter +
                                       "', which Layout cannot read in this system's code page "
                                       "(1252)."});
    EXPECT_FALSE(fs::exists(platform::PathFromUtf8(file))) << "nothing written";
    for (const auto& def : sim.control().ViaDefinitions())
      EXPECT_NE(def.name.rfind(prefix, 0), 0u) << def.name;
  }
}

// An editor that does not answer past the timeout: the command line reports
// the timeout and ends, and its queued unlock and unit restore end with it.
// The helper it hands them to makes them once the editor answers again, then
// clears the record and ends too.
TEST_F(CliExeWithEditor, AnEditorBusyPastTheTimeoutIsPutBackAfterTheProgramHasEnded) {
  testsupport::TempFolder target;
  SetEnvironmentVariableW(L"QUORVANE_CALL_TIMEOUTS", L"normal=2000,liveness=2000");
  sim.control().DelayOperation("Via.StartLayer", 6000);
  const Finished f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\"});
  EXPECT_EQ(f.exitCode, 1) << f.err;
  EXPECT_NE(f.err.find("Error 462 The editor did not answer within 2000 ms"), std::string::npos)
      << f.err;
  // Served once the delayed call is over, as the helper's calls are.
  sim.control().DelayOperation("Via.StartLayer", 0);

  EXPECT_TRUE(WaitFor([&] { return JournalEmpty(); })) << JournalText();
  EXPECT_TRUE(WaitFor([] { return HelpersRunning() == 0; }));
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), 2) << "the design is back in mils";
  // The objects the ended program held stay with the editor: under Wine no
  // one collects the references of a client process that has gone.
  EXPECT_TRUE(testsupport::DrillFiles(target.path()).empty());
}

// An editor with a dialog open when the script starts: the program waits,
// says why once, and writes the files an idle editor gives; one that stays
// busy past busy= ends the run with the message and nothing written.
TEST_F(CliExeWithEditor, ABusyEditorIsWaitedForOrNamedWhenItStaysBusy) {
  testsupport::TempFolder target;
  sim.control().SetBusy(2600, "rejected");
  const Finished f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(Lines(f.err), (std::vector<std::string>{
                              "The editor is busy (a dialog may be open in it). Waiting...",
                              "Completed. See the *.drl files in the design file's location."}));
  EXPECT_EQ(testsupport::DrillFiles(target.path()), testsupport::SmallBoardDrillFiles());

  testsupport::TempFolder none;
  SetEnvironmentVariableW(L"QUORVANE_CALL_TIMEOUTS", L"busy=1000");
  sim.control().SetBusy(3000, "retrylater");
  const Finished busy = RunProgram(Program(), {"drill", "--folder", none.path() + "\\"});
  EXPECT_EQ(busy.exitCode, 1) << busy.err;
  EXPECT_EQ(Lines(busy.err),
            std::vector<std::string>{
                "The editor stayed busy for 1 s. Close any dialog open in it and run again."});
  EXPECT_TRUE(testsupport::DrillFiles(none.path()).empty());
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), 2) << "the design is still in mils";
}

// A command line ended outright mid-reading (TerminateProcess, what the time
// limit of RunProgram does) leaves the editor locked in millimetres; the next
// run puts it back first, says so once, and writes the exact files.
TEST_F(CliExeWithEditor, TheNextRunPutsBackWhatAKilledRunLeft) {
  testsupport::TempFolder target;
  sim.control().DelayOperation("Via.PositionX", 1500);
  const Finished killed = RunProgram(Program(), {"drill", "--folder", target.path() + "\\"}, 2500);
  sim.control().DelayOperation("Via.PositionX", 0);
  ASSERT_EQ(killed.exitCode, -1) << "the run ended by itself: " << killed.err;
  ASSERT_EQ(sim.control().LockDepth(), 1);
  ASSERT_EQ(sim.control().CurrentUnit(), 4);
  ASSERT_FALSE(JournalEmpty());

  const Finished f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\"});
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(Lines(f.err), (std::vector<std::string>{
                              "The editor was left locked in millimetres by a run that ended "
                              "abruptly; Quorvane has put it back in mils and unlocked it.",
                              "Completed. See the *.drl files in the design file's location."}));
  EXPECT_EQ(testsupport::DrillFiles(target.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), 2);
  EXPECT_TRUE(JournalEmpty());
}

// Frozen outright a moment into the reading and woken long after the command
// line has ended: the helper it handed over to fails to attach to the
// frozen server (0x800706BB, every 5 s or so) and waits on, for as long as
// the editor lives; once woken, the editor is unlocked, in its own unit,
// the record is gone and so is every Quorvane process. 8 s: a helper that
// took a failed attach for a gone editor cleared the record within 5.
TEST_F(CliExeWithEditor, TheHelperWaitsForAFrozenEditorAndPutsItBack) {
  testsupport::TempFolder target;
  SetEnvironmentVariableW(L"QUORVANE_CALL_TIMEOUTS", L"normal=1000,liveness=1000");
  SetEnvironmentVariableW(L"QUORVANE_PUTBACK_RETRY_MS", L"100");
  sim.control().DelayOperation("Via.StartLayer", 300);
  Finished f;
  std::thread cli([&] { f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\"}); });
  const bool reading = WaitFor([&] { return sim.control().CallCount("Via.StartLayer") >= 1; });
  sim.Freeze();
  cli.join();
  SetEnvironmentVariableW(L"QUORVANE_PUTBACK_RETRY_MS", nullptr);
  ASSERT_TRUE(reading);
  EXPECT_EQ(f.exitCode, 1) << f.err;
  EXPECT_NE(f.err.find("Error 462"), std::string::npos) << f.err;
  // The program waits a few seconds at most for the helper to take the
  // record over: on a loaded machine it may end before the helper shows.
  EXPECT_TRUE(WaitFor([] { return HelpersRunning() == 1; })) << JournalText();
  Sleep(8000);
  EXPECT_EQ(HelpersRunning(), 1) << "the helper gave up on a frozen editor" << JournalText();
  EXPECT_FALSE(JournalEmpty()) << "the record went while the editor was frozen";
  sim.Thaw();
  sim.control().DelayOperation("Via.StartLayer", 0);

  EXPECT_TRUE(WaitFor([&] { return JournalEmpty(); })) << JournalText();
  EXPECT_TRUE(WaitFor([] { return HelpersRunning() == 0; }));
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), 2) << "the design is back in mils";
  EXPECT_TRUE(testsupport::DrillFiles(target.path()).empty());
}

// The helper waits no longer than the editor lives: a frozen editor that is
// ended takes its registration out of the Running Object Table.
TEST_F(CliExeWithEditor, TheHelperEndsWhenTheFrozenEditorEnds) {
  testsupport::TempFolder target;
  SetEnvironmentVariableW(L"QUORVANE_CALL_TIMEOUTS", L"normal=1000,liveness=1000");
  sim.control().DelayOperation("Via.StartLayer", 300);
  Finished f;
  std::thread cli([&] { f = RunProgram(Program(), {"drill", "--folder", target.path() + "\\"}); });
  const bool reading = WaitFor([&] { return sim.control().CallCount("Via.StartLayer") >= 1; });
  sim.Freeze();
  cli.join();
  ASSERT_TRUE(reading);
  ASSERT_NE(f.err.find("Error 462"), std::string::npos) << f.err;
  // As above: the helper may show only after the program has ended.
  ASSERT_TRUE(WaitFor([] { return HelpersRunning() == 1; })) << JournalText();
  sim.Kill();
  EXPECT_TRUE(WaitFor([] { return HelpersRunning() == 0; }));
  EXPECT_TRUE(JournalEmpty());
}

}  // namespace
}  // namespace quorvane::testsupport
