#pragma once
// What the run's tests share: a view that records what the run did to its
// window, the fixture that runs with everything else faked, small boards
// built in memory, and drill files read back whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/run.h"
#include "host/automation.h"
#include "host/session.h"
#include "platform/file_access.h"
#include "settings/keys.h"
#include "sim/model/board.h"
#include "sim/model/control.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"

namespace quorvane::testsupport {

// Every call in order: "run:1", "caption:<text>", "refresh", "folder:<text>", "limit:0".
class RecordingView : public exporting::RunView {
 public:
  void SetRunEnabled(bool enabled) override { events.push_back(enabled ? "run:1" : "run:0"); }
  void SetStatusCaption(const std::string& caption) override {
    events.push_back("caption:" + caption);
  }
  void ShowRefresh() override { events.push_back("refresh"); }
  void SetExportFolderText(const std::string& text) override { events.push_back("folder:" + text); }
  void SetSizeLimitEnabled(bool enabled) override {
    events.push_back(enabled ? "limit:1" : "limit:0");
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const std::string& e : events) {
      if (e.rfind("caption:", 0) == 0) captions.push_back(e.substr(8));
    }
    return captions;
  }

  std::vector<std::string> events;
};

// The run with the window's inputs filled in as a user leaves them: files
// into the out folder with prefix "PVias", no size limit, no offsets. The
// test supplies the editor through host.
class RunFixture : public ::testing::Test {
 protected:
  RunFixture() {
    fakes.store.values[settings::keys::kFNprefix] = "PVias";
    inputs.exportFolder = out.path() + "/";
    inputs.prefix = "PVias";
    inputs.sizeLimit = "0";
    inputs.offsetX = "0";
    inputs.offsetY = "0";
  }

  exporting::RunOutcome Run() {
    exporting::RunContext context{host, fakes.services, scratch.path() + "/", exportFolder,
                                  viaCount};
    return exporting::cmdRun(context, inputs, view);
  }

  testsupport::TempFolder boards;
  testsupport::TempFolder scratch;
  testsupport::TempFolder out;
  host::HostState host;
  testsupport::FakeServices fakes;
  RecordingView view;
  exporting::RunInputs inputs;
  std::string exportFolder;
  std::int32_t viaCount = -1;  // the run's summary sets it
};

struct BoardVia {
  std::int32_t start;
  std::int32_t end;
  double drillMils;
  double xMils;
  double yMils;
};

// A board in mils with layers L1..Ln, one definition per distinct via.
inline sim::Board MakeBoard(std::int32_t layers, const std::vector<BoardVia>& vias) {
  sim::Board board;
  board.units = sim::FileUnits::Mils;
  board.maximumLayer = layers;
  for (std::int32_t n = 1; n <= layers; ++n) board.layerNames[n] = "L" + std::to_string(n);
  for (const BoardVia& v : vias) {
    sim::ViaDefinition def;
    def.name = "V" + std::to_string(board.viaDefinitions.size());
    def.drill = v.drillMils;
    def.startLayer = v.start;
    def.endLayer = v.end;
    def.stackLines = {std::to_string(v.start) + " 20 R", std::to_string(v.end) + " 20 R"};
    board.viaDefinitions.push_back(def);
    sim::ViaInstance via;
    via.definition = board.viaDefinitions.size() - 1;
    via.x = v.xMils;
    via.y = v.yMils;
    via.signal = "GND";
    board.vias.push_back(via);
  }
  return board;
}

// Lines joined with CR LF, the last one included.
inline std::string CrLf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text.append(line).append("\r\n");
  return text;
}

// A file's bytes.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every *.drl file of the folder with its bytes, named in UTF-8.
inline std::map<std::string, std::string> DrillFiles(const std::string& folder) {
  // Listed the program's way, which works past 260 characters on Windows.
  std::map<std::string, std::string> files;
  for (const std::string& name :
       platform::FileNamesIn(folder).value_or(std::vector<std::string>{})) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".drl") == 0)
      files[name] = ReadAll(folder + "/" + name);
  }
  return files;
}

// The drill files of the small four-layer board (tests/support) with
// prefix "PVias", no offsets and the partial-only option off.
inline std::map<std::string, std::string> SmallBoardDrillFiles() {
  return {
      {"PVias1-2.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.2032", "X-6363Y7620", "X38100Y-3175",
                             "T2C0.3048", "X25400Y50800", "M30"})},
      {"PVias2-3.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.1524", "X38100Y-3175", "T2C0.3048",
                             "X25400Y50800", "M30"})},
      {"PVias3-4.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.3048", "X25400Y50800", "M30"})},
  };
}

inline constexpr const char* kCompletedMessage =
    "Completed. See the *.drl files in the design file's location.";

// A fault injected at one host operation of the run, and what the run must
// then show. Every fault leaves the editor unlocked and in its own unit,
// except where the failing operation is the very one that would undo it,
// and then the last message names what is left.
struct FaultCase {
  const char* operation;
  std::int64_t after;  // fail from call after+1 on
  bool emptyFolder;    // reach the design folder fallback (FullName, read before the prompt)
  std::string firstMessage;
  std::string lastMessage;
  std::int32_t lockDepth = 0;
  bool leftInMillimetres = false;
};

inline sim::FaultRule FaultRuleOf(const FaultCase& c) {
  return {c.operation, c.after, 1001, "Injected fault", false};
}

inline std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  std::string name = info.param.operation;
  for (char& ch : name) ch = ch == '.' ? '_' : ch;
  return name + "_after" + std::to_string(info.param.after);
}

// Every host operation of the run in turn; "after" picks a later call of an
// operation that the run makes more than once (the summary reads the layer
// count three times before the building reads it).
inline std::vector<FaultCase> RunFaultCases() {
  const std::string injected = "Error 1001 Injected fault";
  const std::string inRun = injected + " in 'cmdRun'.";
  const std::string readBack = injected + " in function 'ReadViaTypes'.";
  const std::string isLayer = injected + " in function 'IsLayer'.";
  const std::string inBuild = injected + " in function 'BuildLayerPairs'.";
  const std::string notRecognized = "Failed to recognize through vias from Layout.";
  // A via not read is a hole missing from a file: no file is written.
  const std::string unread = "4 of 4 vias could not be read. No drill files were written.";
  // What the editor is left with is said after the run's own message.
  const std::string notUnlocked = "The editor could not be unlocked: " + injected + ".";
  const std::string notSwitchedBack =
      "The editor could not be switched back to mils: " + injected + ".";
  // clang-format off
  return {
      {"Application.Name", 0, false, kCompletedMessage, kCompletedMessage},
      {"Application.lockserver", 0, false, inRun, inRun},
      {"Application.unlockserver", 0, false, inRun, notUnlocked, 1},
      {"Application.ActiveDocument", 0, false, inRun, inRun},
      {"Application.ActiveDocument", 1, false, readBack, notRecognized},
      {"Application.ActiveDocument", 2, false, inRun, inRun},
      {"Document.ExportASCII", 0, false, readBack, notRecognized},
      {"Document.ElectricalLayerCount", 0, false, inRun, inRun},
      {"Document.ElectricalLayerCount", 3, false, inRun, inRun},
      {"Document.Vias", 0, false, inRun, inRun},
      {"Document.Vias", 1, false, inRun, inRun},
      {"Vias.Count", 0, false, inRun, inRun},
      {"Vias.Items", 0, false, inRun, inRun},
      {"Document.Name", 0, false, inRun, inRun},
      {"Document.FullName", 0, true, inRun, inRun},
      {"Document.unit", 0, false, inRun, inRun},
      {"Document.SetUnit", 0, false, inRun, inRun},
      {"Document.SetUnit", 1, false, inRun, notSwitchedBack, 0, true},
      {"Document.LayerName", 0, false, inRun, inRun},
      {"Via.StartLayer", 0, false, isLayer, unread},
      {"Via.EndLayer", 0, false, isLayer, unread},
      {"Via.DrillSize", 0, false, inBuild, unread},
      {"Via.PositionX", 0, false, inBuild, unread},
      {"Via.PositionY", 0, false, inBuild, unread},
      {"Via.Name", 0, false, inBuild, unread},
  };
  // clang-format on
}

// No drill file in the folder is cut short.
inline void ExpectNoTruncatedFile(const std::string& folder) {
  for (const auto& [name, bytes] : DrillFiles(folder)) {
    EXPECT_TRUE(bytes.ends_with("M30\r\n")) << name << " is cut short";
  }
}

// What the run showed for the fault case c, once it has ended: the case's
// first and last messages, and no drill file cut short in the export
// folder or beside the board.
inline void ExpectFaultReported(const FaultCase& c, const std::vector<std::string>& shown,
                                const std::string& outFolder, const std::string& boardFolder) {
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), c.firstMessage);
  EXPECT_EQ(shown.back(), c.lastMessage);
  ExpectNoTruncatedFile(outFolder);
  ExpectNoTruncatedFile(boardFolder);
}

// The editor as the fault case c leaves it, once its fault is cleared:
// unit is the one it was in before the run.
inline void ExpectEditorLeftAsTheCaseSays(const FaultCase& c, sim::Control& control,
                                          std::int16_t unit) {
  control.ClearFaults();
  EXPECT_EQ(control.LockDepth(), c.lockDepth);
  EXPECT_EQ(control.CurrentUnit(), c.leftInMillimetres ? host::units::kMillimetres : unit);
}

}  // namespace quorvane::testsupport
