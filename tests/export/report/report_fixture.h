#pragma once
// What the report's tests share: the export run on a board in the
// stand-in's model, its record kept for the report, and the
// board's own answer to what the report must say, counted from the board
// rather than from the pair table.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "export/drill_tools.h"
#include "export/drill_writer.h"
#include "export/layer_pairs.h"
#include "export/report/drill_report.h"
#include "export/run.h"
#include "host/session.h"
#include "settings/keys.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace quorvane::testsupport {

struct ChainOptions {
  bool partialOnly = false;
  double limit = 0;
  double offsetX = 0;
  double offsetY = 0;
  exporting::DrillFormat format = {};
  bool attributes = false;  // the files' attributes and the job file
  bool dryRun = false;      // check only: nothing written
};

// The run itself (cmdRun) on the board in the stand-in's model, files into
// folder (ending in "/"), the record kept. Fails the test when the run
// shows anything but its closing message.
inline exporting::RunRecord RecordChain(const sim::Board& board, const ChainOptions& options,
                                        const std::string& folder,
                                        testsupport::FakeServices& fakes) {
  using namespace exporting;
  fakes.store.values[settings::keys::kFNprefix] = "PVias";
  auto sim = std::make_shared<sim::SimApplication>();
  sim->OpenBoard(board, "/jobs/board.pcb");
  host::HostState host;
  host.attach = [sim] { return std::shared_ptr<host::Application>(sim); };
  host.LayoutSession = sim;
  testsupport::TempFolder scratch;
  std::string exportFolder;
  std::int32_t viaCount = 0;
  RunRecord record;
  RunContext context{host, fakes.services, scratch.FolderText(), exportFolder, viaCount};
  context.record = &record;
  RunInputs inputs;
  inputs.exportFolder = folder;
  inputs.partialOnly = options.partialOnly;
  inputs.sizeLimit = NumberText(options.limit);
  inputs.offsetX = NumberText(options.offsetX);
  inputs.offsetY = NumberText(options.offsetY);
  inputs.prefix = "PVias";
  inputs.format = options.format;
  inputs.attributes = options.attributes;
  inputs.dryRun = options.dryRun;
  exporting::NullRunView view;
  const RunOutcome outcome = cmdRun(context, inputs, view);
  // A limit that keeps no hole still writes the files and keeps the record.
  EXPECT_TRUE(outcome == RunOutcome::kCompleted || outcome == RunOutcome::kNothingKept)
      << static_cast<int>(outcome);
  EXPECT_EQ(fakes.messages.shown.size(), 1u);
  fakes.messages.shown.clear();
  return record;
}

// Counted from the board's vias and definitions alone.
struct BoardFacts {
  std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> spans;  // vias per crossing span
  std::int64_t crossings = 0;
  std::int64_t noDrill = 0;
  std::int64_t overLimit = 0;
  std::int64_t inNoPair = 0;
};

// Drill sizes in the board's own unit: the boards of these tests are metric.
inline BoardFacts FactsOf(const sim::Board& board, const ChainOptions& options) {
  BoardFacts facts;
  const std::int32_t n = board.maximumLayer;
  for (const sim::ViaInstance& via : board.vias) {
    const sim::ViaDefinition& def = board.viaDefinitions[via.definition];
    const std::int32_t s = sim::StartLayerOf(board, def);
    const std::int32_t e = sim::EndLayerOf(board, def);
    std::int64_t crossed = 0;
    for (std::int32_t top = 1; top < n; ++top) crossed += s <= top && e >= top + 1;
    if (crossed == 0) {
      ++facts.inNoPair;
      continue;
    }
    ++facts.spans[{s, e}];
    facts.crossings += crossed;
    if (def.drill <= 0) {
      ++facts.noDrill;
    } else if (options.partialOnly && def.drill > options.limit) {
      ++facts.overLimit;
    }
  }
  return facts;
}

// A generated metric board; the first zeroDrill definitions get drill 0,
// and with upsideDown a via from layer 3 to layer 2 is added.
inline sim::Board TestBoard(std::int32_t layers, std::int32_t vias, std::uint64_t seed,
                            std::size_t zeroDrill, bool upsideDown) {
  sim::GeneratorOptions g;
  g.layers = layers;
  g.vias = vias;
  g.seed = seed;
  sim::Board board = sim::GenerateBoard(g);
  for (std::size_t i = 0; i < zeroDrill && i < board.viaDefinitions.size(); ++i) {
    board.viaDefinitions[i].drill = 0;
  }
  if (upsideDown) {
    board.viaDefinitions.push_back(sim::ViaDefinition{"UPSIDE32", 0.2, 3, 2, {}});
    board.vias.push_back(sim::ViaInstance{board.viaDefinitions.size() - 1, 1, 1, "GND"});
  }
  return board;
}

}  // namespace quorvane::testsupport
