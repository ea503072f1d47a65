#pragma once
// What the benchmarks of whole export runs over the session bus stand on: a
// generated board served by layout-sim, an editor attached to it, and the
// run's inputs writing PVias files into a folder of their own.

#include <string>

#include "export/run.h"
#include "platform/dbus/editor.h"
#include "settings/keys.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/support/fake_services.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane::bench {

class BusRunBench {
 public:
  explicit BusRunBench(const sim::GeneratorOptions& options)
      : sim_({.board = WrittenBoard(folder_, options)}) {
    host.attach = [] { return platform::AttachDbusEditor(host::CallTimeouts::Uniform(60000)); };
    fake.store.values[settings::keys::kFNprefix] = "PVias";
    inputs.exportFolder = out.path() + "/";
    inputs.prefix = "PVias";
    inputs.sizeLimit = "0";
    inputs.offsetX = "0.5";
    inputs.offsetY = "-0.5";
  }

  std::string ScratchFolder() const { return scratch.path() + "/"; }

 private:
  static std::string WrittenBoard(const testsupport::TempFolder& folder,
                                  const sim::GeneratorOptions& options) {
    const std::string board = folder.File("generated.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    return board;
  }

  testsupport::TempFolder folder_;
  testsupport::SimProcess sim_;

 public:
  testsupport::TempFolder out;
  testsupport::TempFolder scratch;
  host::HostState host;
  testsupport::FakeServices fake;
  exporting::RunInputs inputs;
  exporting::NullRunView view;
};

}  // namespace quorvane::bench
