#include "viadefs/via_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_probes.h"
#include "tests/support/temp_board.h"
#include "tests/viadefs/viadefs_fakes.h"

namespace quorvane::viadefs {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::ReadAll;
using testsupport::TempFolder;
using testsupport::TestServices;

// The worked example: four layers, prefix vp, pads 0.4, drill 0.2.
const char* const kFourLayerFile =
    "!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0\r\n"
    "*VIA*  ITEMS\r\n"
    "\r\n"
    "vp1-2 0.2 3 1 2\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n\r\n"
    "vp1-3 0.2 3 1 3\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n\r\n"
    "vp1-4 0.2 3 1 4\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n\r\n"
    "vp2-3 0.2 3 2 3\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n\r\n"
    "vp2-4 0.2 3 2 4\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n\r\n"
    "vp3-4 0.2 3 3 4\r\n-2 0.4 R\r\n-1 0.4 R\r\n0 0.4 R\r\n\r\n"
    "\r\n"
    "*END*     OF ASCII OUTPUT FILE\r\n";

std::vector<ViaDef> FourLayerDefs(bool excludeTopToBottom = false) {
  std::vector<ViaDef> defs;
  for (int i = 1; i < 4; ++i) {
    for (int k = i + 1; k <= 4; ++k) {
      if (excludeTopToBottom && i == 1 && k == 4) continue;
      defs.push_back({"vp" + std::to_string(i) + "-" + std::to_string(k), "0.2",
                      static_cast<std::int16_t>(i), static_cast<std::int16_t>(k), "0.4", "0.4",
                      "0.4"});
    }
  }
  return defs;
}

// Splits at CR LF; every line must end with one.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last CR LF: " << text.substr(start);
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  return lines;
}

TEST(ViaFileText, TheWorkedExampleByteForByte) {
  EXPECT_EQ(ViaFileText(FourLayerDefs()), kFourLayerFile);
}

TEST(ViaFileText, WithoutTheTopToBottomSpanThirtyLines) {
  const std::vector<std::string> lines = CrLfLines(ViaFileText(FourLayerDefs(true)));
  EXPECT_EQ(lines.size(), 30u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "vp1-4 0.2 3 1 4"), 0);
  EXPECT_EQ(lines[8], "vp1-3 0.2 3 1 3");
  EXPECT_EQ(lines[13], "vp2-3 0.2 3 2 3");
}

TEST(ViaFileText, AnEmptyTableIsTheFiveFixedLines) {
  EXPECT_THAT(CrLfLines(ViaFileText({})),
              ElementsAre("!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0",
                          "*VIA*  ITEMS", "", "", "*END*     OF ASCII OUTPUT FILE"));
}

// One entry made as the save command makes it, from doubles in a locale.
struct EntryCase {
  const char* label;
  const char* locale;
  const char* name;
  int start, end;
  double drill, startPad, innerPad, endPad;
  const char* header;
  const char* pads[3];
};

class OneEntryFile : public ::testing::TestWithParam<EntryCase> {};

TEST_P(OneEntryFile, GivesTenLines) {
  const EntryCase& c = GetParam();
  const platform::SeparatorNumbers locale = testsupport::NamedLocale(c.locale);
  const ViaDef def{c.name,
                   ViaSizeText(locale, c.drill),
                   static_cast<std::int16_t>(c.start),
                   static_cast<std::int16_t>(c.end),
                   ViaSizeText(locale, c.startPad),
                   ViaSizeText(locale, c.innerPad),
                   ViaSizeText(locale, c.endPad)};

  EXPECT_THAT(CrLfLines(ViaFileText({def})),
              ElementsAre("!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0",
                          "*VIA*  ITEMS", "", c.header, c.pads[0], c.pads[1], c.pads[2], "", "",
                          "*END*     OF ASCII OUTPUT FILE"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OneEntryFile, ::testing::Values(
  EntryCase{"Plain",        "en_US", "vp1-2",    1,  2, 0.2,  0.4,   0.4,  0.4,  "vp1-2 0.2 3 1 2",       {"-2 0.4 R", "-1 0.4 R", "0 0.4 R"}},
  EntryCase{"LayersAbove9", "en_US", "vp10-12", 10, 12, 0.2,  0.4,   0.4,  0.4,  "vp10-12 0.2 3 10 12",   {"-2 0.4 R", "-1 0.4 R", "0 0.4 R"}},
  EntryCase{"SizesZero",    "en_US", "vp1-3",    1,  3, 0,    0,     0,    0,    "vp1-3 0 3 1 3",         {"-2 0 R", "-1 0 R", "0 0 R"}},
  EntryCase{"Negative",     "en_US", "vp2-3",    2,  3, -0.2, -0.5,  -1,   -0.25,"vp2-3 -0.2 3 2 3",      {"-2 -0.5 R", "-1 -1 R", "0 -0.25 R"}},
  EntryCase{"WholeValues",  "en_US", "vp1-2",    1,  2, 1,    2,     10,   100,  "vp1-2 1 3 1 2",         {"-2 2 R", "-1 10 R", "0 100 R"}},
  EntryCase{"CommaLocale",  "de_DE", "vp1-2",    1,  2, 0.25, 0.45,  1234.5, -0.5, "vp1-2 0.25 3 1 2",    {"-2 0.45 R", "-1 1234.5 R", "0 -0.5 R"}},
  EntryCase{"FifteenDigits","de_DE", "vp1-2",    1,  2, 0.1 + 0.2, 1.0 / 3, 2, 0.4, "vp1-2 0.3 3 1 2",   {"-2 0.333333333333333 R", "-1 2 R", "0 0.4 R"}},
  // Locales that write native digits, U+2212 or a direction mark natively.
  EntryCase{"Arabic",       "ar_EG",  "vp1-2",    1,  2, 0.2, -0.45, 0.4, 1234.5, "vp1-2 0.2 3 1 2",    {"-2 -0.45 R", "-1 0.4 R", "0 1234.5 R"}},
  EntryCase{"Persian",      "fa_IR",  "vp1-2",    1,  2, -0.2, 0.45, 0.4, 0.4,  "vp1-2 -0.2 3 1 2",     {"-2 0.45 R", "-1 0.4 R", "0 0.4 R"}},
  EntryCase{"Bengali",      "bn_BD",  "vp1-2",    1,  2, 0.2, 0.45,  0.4, 0.4,  "vp1-2 0.2 3 1 2",      {"-2 0.45 R", "-1 0.4 R", "0 0.4 R"}},
  EntryCase{"Swedish",      "sv_SE",  "vp1-2",    1,  2, -0.2, 0.45, 0.4, 1234.5, "vp1-2 -0.2 3 1 2",   {"-2 0.45 R", "-1 0.4 R", "0 1234.5 R"}},
  EntryCase{"Hebrew",       "he_IL",  "vp1-2",    1,  2, -0.2, 0.45, 0.4, 0.4,  "vp1-2 -0.2 3 1 2",     {"-2 0.45 R", "-1 0.4 R", "0 0.4 R"}}
), [](const auto& info) { return std::string(info.param.label); });
// clang-format on

// ---- DeleteFileIfPresent ----

class DeleteFile : public ::testing::Test {
 protected:
  std::string Path() const { return folder.File(kViaFileName); }
  TempFolder folder;
};

TEST_F(DeleteFile, AbsentIsFine) {
  EXPECT_TRUE(DeleteFileIfPresent(Path()));
  EXPECT_TRUE(DeleteFileIfPresent(folder.File("missing-folder/x.asc")));
}

TEST_F(DeleteFile, RemovesAFileReadOnlyOrNot) {
  for (fs::perms mode :
       {fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read, fs::perms::none}) {
    testsupport::WriteFile(Path(), "old");
    fs::permissions(Path(), mode);
    EXPECT_TRUE(DeleteFileIfPresent(Path()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path())));
  }
}

TEST_F(DeleteFile, LeavesAFolderOfThatNameAlone) {
  fs::create_directory(Path());
  EXPECT_TRUE(DeleteFileIfPresent(Path()));
  EXPECT_TRUE(fs::is_directory(Path()));
}

TEST_F(DeleteFile, RemovesALinkButNotItsTarget) {
  if (!testsupport::CanMakeFileLinks()) GTEST_SKIP() << "no symbolic links for this process";
  const std::string target = testsupport::WriteFile(folder.File("target.asc"), "keep");
  fs::permissions(target, fs::perms::owner_read);
  fs::create_symlink(target, Path());

  EXPECT_TRUE(DeleteFileIfPresent(Path()));

  EXPECT_FALSE(fs::exists(fs::symlink_status(Path())));
  EXPECT_EQ(ReadAll(target), "keep");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read);
}

TEST_F(DeleteFile, FailsWhenItCannotTell) {
  const std::string notAFolder = testsupport::WriteFile(folder.File("plain"), "x");
  EXPECT_FALSE(DeleteFileIfPresent(notAFolder + "/" + kViaFileName));
}

// A link that leads nowhere (to itself, to a file not there yet) would have
// the write create its target; it is removed like any other link.
TEST_F(DeleteFile, RemovesALinkThatDoesNotResolve) {
  if (!testsupport::CanMakeFileLinks()) GTEST_SKIP() << "no symbolic links for this process";
  for (const std::string& target : {Path(), folder.File("elsewhere.asc")}) {
    fs::create_symlink(target, Path());
    EXPECT_TRUE(DeleteFileIfPresent(Path())) << target;
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path()))) << target;
  }
  EXPECT_FALSE(fs::exists(folder.File("elsewhere.asc")));
}

TEST_F(DeleteFile, FailsInAFolderWithoutWriteRight) {
  if (!testsupport::ReadOnlyFoldersRefuseNewFiles())
    GTEST_SKIP() << "folder permission bits stop nobody here (root, or Windows)";
  const std::string locked = folder.File("locked");
  fs::create_directory(locked);
  testsupport::WriteFile(locked + "/" + kViaFileName, "old");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

  EXPECT_FALSE(DeleteFileIfPresent(locked + "/" + kViaFileName));

  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(ReadAll(locked + "/" + kViaFileName), "old");
}

// ---- WriteViasToLayout against the in-process stand-in ----

class WriteVias : public ::testing::Test {
 public:
  std::string Folder() const { return folder.path() + "/"; }
  std::string Path() const { return folder.File(kViaFileName); }
  std::int64_t Imports() const { return editor->CallCounts().at("Document.ImportNetList"); }

  TempFolder folder;
  TestServices services;
  std::shared_ptr<sim::SimApplication> editor = testsupport::EditorWithLayers(4);
  host::HostState host = testsupport::HostFor(editor);
};

TEST_F(WriteVias, WritesTheFileAndTheEditorImportsIt) {
  WriteViasToLayout(host, FourLayerDefs(), Folder(), services.services);

  EXPECT_THAT(services.messages.shown, IsEmpty());
  EXPECT_EQ(ReadAll(Path()), kFourLayerFile);
  EXPECT_EQ(Imports(), 1);
  const std::vector<sim::ViaDefinitionInfo> defs = editor->ViaDefinitions();
  ASSERT_EQ(defs.size(), 6u);
  EXPECT_EQ(defs[2].name, "vp1-4");
  EXPECT_EQ(defs[2].startLayer, 1);
  EXPECT_EQ(defs[2].endLayer, 4);
  EXPECT_DOUBLE_EQ(defs[2].drillMillimetres, 0.2);
  EXPECT_THAT(defs[2].stackLines, ElementsAre("-2 0.4 R", "-1 0.4 R", "0 0.4 R"));
  EXPECT_EQ(host.LayoutSession, editor);
}

TEST_F(WriteVias, WithoutAnEditorTouchesNoFile) {
  host::HostState none = testsupport::HostWithoutEditor();
  testsupport::WriteFile(Path(), "old");

  WriteViasToLayout(none, FourLayerDefs(), Folder(), services.services);

  EXPECT_THAT(services.messages.shown,
              ElementsAre("Could not connect to Layout. Please check and retry."));
  EXPECT_EQ(ReadAll(Path()), "old");
}

TEST_F(WriteVias, ReplacesAReadOnlyFileWithoutAMessage) {
  testsupport::WriteFile(Path(), "old");
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read);

  WriteViasToLayout(host, FourLayerDefs(), Folder(), services.services);

  EXPECT_THAT(services.messages.shown, IsEmpty());
  EXPECT_EQ(ReadAll(Path()), kFourLayerFile);
  EXPECT_EQ(Imports(), 1);
}

TEST_F(WriteVias, AnOldFileThatCannotBeRemovedStopsBeforeWriting) {
  const std::string notAFolder = testsupport::WriteFile(folder.File("plain"), "x");

  WriteViasToLayout(host, FourLayerDefs(), notAFolder + "/", services.services);

  EXPECT_THAT(services.messages.shown, ElementsAre("Could not use file '" + notAFolder + "/" +
                                                   kViaFileName + "'. Please check and retry."));
  EXPECT_EQ(ReadAll(notAFolder), "x");
  EXPECT_EQ(Imports(), 0);
}

struct WriteFailureCase {
  const char* label;
  void (*arrange)(WriteVias&);
  const char* subfolder;  // appended to the scratch folder
  const char* message;    // "{file}" stands for the via file's path
  bool fileStays;
  std::int64_t imports;
};

class WriteViasFailure : public WriteVias,
                         public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteViasFailure, IsReportedOnceAndWhatWasDoneStays) {
  const WriteFailureCase& c = GetParam();
  c.arrange(*this);

  WriteViasToLayout(host, FourLayerDefs(), Folder() + c.subfolder, services.services);

  std::string message = c.message;
  if (const std::size_t at = message.find("{file}"); at != std::string::npos) {
    message.replace(at, 6, Folder() + c.subfolder + kViaFileName);
  }
  EXPECT_THAT(services.messages.shown, ElementsAre(message));
  EXPECT_EQ(fs::is_regular_file(fs::symlink_status(Path())), c.fileStays);
  if (c.fileStays) {
    EXPECT_EQ(ReadAll(Path()), kFourLayerFile);
  }
  EXPECT_EQ(Imports(), c.imports);
}

void Nothing(WriteVias&) {}
void FolderOfThatName(WriteVias& t) { fs::create_directory(t.Path()); }
void RefusedImport(WriteVias& t) {
  t.editor->InjectFault({"Document.ImportNetList", 0, 1234, "Import refused", false});
}
void NoOpenDesign(WriteVias& t) { t.editor->CloseBoard(); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WriteViasFailure, ::testing::Values(
  WriteFailureCase{"FolderOfThatName", FolderOfThatName, "",
                   "Error 75 Path/File access error ({file}) in function 'WriteViasToLayout'.", false, 0},
  WriteFailureCase{"NoSuchFolder", Nothing, "gone/",
                   "Error 76 Path not found ({file}) in function 'WriteViasToLayout'.", false, 0},
  WriteFailureCase{"ImportRefused", RefusedImport, "",
                   "Error 1234 Import refused in function 'WriteViasToLayout'.", true, 1},
  WriteFailureCase{"NoOpenDesign", NoOpenDesign, "",
                   "Error 91 Object variable or With block variable not set in function 'WriteViasToLayout'.", true, 1}
), [](const auto& info) { return std::string(info.param.label); });
// clang-format on

// A link planted under the file's name, to a file or to nowhere: the link
// goes, its target stays as it was, and the definitions are imported from a
// file of the program's own.
TEST_F(WriteVias, APlantedLinkIsReplacedNotWrittenThrough) {
  if (!testsupport::CanMakeFileLinks()) GTEST_SKIP() << "no symbolic links for this process";
  const std::string target = testsupport::WriteFile(folder.File("precious.txt"), "keep");
  for (const std::string& to : {target, folder.File("not-yet.txt")}) {
    fs::create_symlink(to, Path());
    WriteViasToLayout(host, FourLayerDefs(), Folder(), services.services);
    EXPECT_TRUE(services.messages.shown.empty()) << to;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path()))) << to;
    EXPECT_EQ(ReadAll(Path()), kFourLayerFile);
    fs::remove(Path());
  }
  EXPECT_EQ(ReadAll(target), "keep");
  EXPECT_FALSE(fs::exists(folder.File("not-yet.txt")));
  EXPECT_EQ(Imports(), 2);
}

}  // namespace
}  // namespace quorvane::viadefs
