#pragma once
// What the suites of quorvane.exe share: the window titles, the settings
// they may change (put back afterwards), the editor stand-in and the folders.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_access.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win32/user_settings.h"

namespace quorvane::guiwin {

namespace fs = std::filesystem;

inline const std::wstring kTitle = L"Quorvane output V.1.40";
inline const std::wstring kViaSetupTitle = L"Via Setup for Layout";
inline constexpr const char* kSmallSummary =
    "Connected to small.asc\r\n4 electrical layers\r\n\r\nTotal 4 vias.";

// Every setting the window and the dialog may store: put back as it was.
inline const char* const kKeys[] = {"FNprefix",     "partialonly",    "partialmaxsize",
                                    "prefix",       "Startsize",      "Innersize",
                                    "Endsize",      "Drillsize",      "excludetoptobottom",
                                    "x2attributes", "minholespacing", "maxstack",
                                    "drillunits",   "drilldigits",    "drillzeros"};

class QuorvaneExe : public ::testing::Test {
 protected:
  QuorvaneExe() {
    testsupport::UseRunLockIn(home.path());
    for (const char* key : kKeys) testsupport::ForgetSetting(key);
  }
  void StartEditor() {
    sim.Start({.board = testsupport::WriteSmallBoard(boards), .camDir = out.FolderText()});
  }
  // The editor on a generated board in mils (seed 7), for runs whose reading
  // must outlast what the test does meanwhile. Gives the design's unit.
  std::int16_t StartEditorOnGenerated(std::int32_t layers, std::int32_t vias) {
    sim::GeneratorOptions options;
    options.layers = layers;
    options.vias = vias;
    options.seed = 7;
    options.units = sim::FileUnits::Mils;
    const std::string board = boards.File("generated.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    sim.Start({.board = board, .camDir = out.FolderText()});
    return sim.control().CurrentUnit();
  }
  std::map<std::string, std::string> DrillFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(platform::PathFromUtf8(out.path()))) {
      if (entry.path().extension() != ".drl") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[platform::Utf8FromPath(entry.path().filename())] = bytes.str();
    }
    return files;
  }

  testsupport::TempFolder home;
  testsupport::TempFolder boards;
  testsupport::TempFolder out;
  platform::RegistryStore store;
  testsupport::SavedSettings saved{std::vector<std::string>(std::begin(kKeys), std::end(kKeys))};
  testsupport::ComSimProcess sim;
};

}  // namespace quorvane::guiwin
