#include "export/stale_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

struct StaleCase {
  const char* name;
  std::string prefix;
  std::vector<std::string> inFolder;
  std::vector<std::string> written;
  std::vector<std::string> stale;
};

class StaleFiles : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleFiles, AreThePrefixsOwnFormOnly) {
  testsupport::TempFolder folder;
  for (const std::string& name : GetParam().inFolder)
    testsupport::WriteBytes(folder.Dir() / name, "x");
  std::vector<std::string> written;
  for (const std::string& name : GetParam().written) written.push_back(folder.FolderText() + name);
  EXPECT_EQ(StaleDrillFiles(folder.FolderText(), GetParam().prefix, written), GetParam().stale);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StaleFiles, ::testing::Values(
    // Once every "*-*.drl" of the folder: "Other1-2.drl, PVias1-2.drl".
    StaleCase{"EmptyPrefix", "",
              {"1-2.drl", "2-3.drl", "7-8.drl", "Other1-2.drl", "PVias1-2.drl", "a-b.drl",
               "1-2-3.drl", "-2.drl", "3-.drl", "x.drl"},
              {"1-2.drl", "2-3.drl"},
              {"7-8.drl"}},
    StaleCase{"Prefix", "PVias",
              {"PVias1-2.drl", "PVias11-12.drl", "PVias4-5.drl", "PVias 9-10.drl", "PViasX-1.drl",
               "PVias1-2.drl.bak", "Job-1-2.drl"},
              {"PVias1-2.drl"},
              {"PVias11-12.drl", "PVias4-5.drl"}},
    StaleCase{"PrefixEndingInADigit", "Board7-",
              {"Board7-1-2.drl", "Board7-2-3.drl", "Board71-2.drl"},
              {"Board7-1-2.drl"},
              {"Board7-2-3.drl"}},
    // Board2's files are not Board's: "Board21-2.drl" reads as 21-2 to it.
    StaleCase{"AnotherPrefixStartingWithThisOne", "Board",
              {"Board1-2.drl", "Board21-2.drl", "Board23-4.drl", "Board27-8.drl",
               "Board210-11.drl", "Board2drill.gbrjob", "Board12-13.drl"},
              {"Board1-2.drl"},
              {"Board12-13.drl"}},
    StaleCase{"NamesNoRunMakes", "PV",
              {"PV9-8.drl", "PV0-0.drl", "PV1-1.drl", "PV0-1.drl", "PV01-2.drl", "PV1-02.drl",
               "PV1-3.drl", "PV2-3.drl", "PV10-11.drl"},
              {},
              {"PV10-11.drl", "PV2-3.drl"}},
    // A job file a run with attributes left lists files and layers of
    // another set; the run that writes its own job file keeps it.
    StaleCase{"AnOlderJobFile", "P",
              {"P1-2.drl", "Pdrill.gbrjob", "Qdrill.gbrjob"},
              {"P1-2.drl"},
              {"Pdrill.gbrjob"}},
    StaleCase{"TheRunsOwnJobFile", "P",
              {"P1-2.drl", "Pdrill.gbrjob"},
              {"P1-2.drl", "Pdrill.gbrjob"},
              {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace quorvane::exporting
