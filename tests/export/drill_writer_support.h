#pragma once
// What the drill writer's suites share: hits and pairs made in one line, the
// tool line table, and a folder with a fake store for WriteFiles.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/drill_writer.h"
#include "export/layer_pairs.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace quorvane::testsupport {

using namespace quorvane::exporting;

inline ViaHit At(double x, double y, double drill) {
  ViaHit h;
  h.Name = "via";
  h.X = x;
  h.Y = y;
  h.DrillSize = drill;
  return h;
}

inline LayerPair PairOf(std::int32_t index, std::vector<ViaHit> hits) {
  LayerPair p;
  p.Label = std::to_string(index + 1) + "-" + std::to_string(index + 2) + ":  (L" +
            std::to_string(index + 1) + " --- L" + std::to_string(index + 2) + " )";
  p.Hits = std::move(hits);
  p.HitCount = static_cast<std::int32_t>(p.Hits.size());
  return p;
}

inline const std::string kEmptyFile = "M48\r\nMETRIC,TZ\r\n%\r\nM30\r\n";

// A tool's size and the tool line it must give, whatever the locale.
struct ToolCase {
  std::size_t index;
  double size;
  const char* line;
};

// clang-format off
inline const ToolCase kToolCases[] = {
    {0, 0.2, "T1C0.2"},
    {0, 0.15, "T1C0.15"},
    {9, 1.5, "T10C1.5"},
    {0, 1, "T1C1"},
    {0, 0.1 + 0.2, "T1C0.3"},              // representation noise hidden
    {1, 0.3 * 25.4 / 25.4, "T2C0.3"},
    {0, 1234.5, "T1C1234.5"},               // never grouped
    {0, 0.123456789012345678, "T1C0.123456789012346"},
};
// clang-format on

// The file of a pair holding just that tool, made with the given locale,
// holds the tool line and nothing was reported.
inline void ExpectToolLine(const ToolCase& c, LocaleNumbers& locale, const std::string& label) {
  LayerPair pair = PairOf(0, {});
  pair.Tools.resize(c.index + 1);
  pair.Tools[c.index].Size = c.size;
  testsupport::RecordingMessages messages;
  testsupport::MemoryStore store;
  Services services{messages, locale, store};
  const ReportMark mark(messages);
  const std::string text = DrillFileText(pair, services);
  EXPECT_NE(text.find("\r\n" + std::string(c.line) + "\r\n"), std::string::npos)
      << label << ": " << text;
  EXPECT_FALSE(mark.ErrorsSince()) << label;
}

class WriteFilesTest : public ::testing::Test {
 protected:
  std::vector<std::string> NamesFor(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
      names.push_back(folder.FolderText() + std::to_string(i + 1) + "-" + std::to_string(i + 2) +
                      ".drl");
    }
    return names;
  }

  testsupport::TempFolder folder;
  testsupport::FakeServices fake;
};

}  // namespace quorvane::testsupport
