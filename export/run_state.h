#pragma once
// What one run has learnt so far, handed from step to step: the boxes'
// values once taken, the pairs and names once read, what the writer placed.
// Each step fills its part and reads only the parts before it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/drill_checks.h"
#include "export/file_attributes.h"
#include "export/layer_pairs.h"
#include "export/run.h"
#include "export/set_changes.h"
#include "host/session.h"
#include "platform/services.h"

namespace quorvane::exporting {

struct RunState {
  RunState(RunContext& runContext, const RunInputs& runInputs, RunView& runView)
      : context(runContext),
        inputs(runInputs),
        view(runView),
        errors(runContext.services.messages),
        session(runContext.host.LayoutSession) {}

  RunContext& context;
  const RunInputs& inputs;
  RunView& view;
  // Taken as the run takes the editor: what the writers and builders report
  // from here on decides whether the run completed with errors.
  ReportMark errors;
  // The files' creation date and the report's start: when Run was pressed.
  std::chrono::system_clock::time_point startedAt = std::chrono::system_clock::now();
  // Held for the whole run, so that the guards' editor outlives them.
  std::shared_ptr<host::Application> session;
  std::shared_ptr<host::Design> design;

  // Taken from the boxes before the editor is switched.
  double limit = 0;
  CheckLimits checkLimits{};
  double offsetX = 0;
  double offsetY = 0;

  // Read while the editor is the run's.
  std::vector<LayerPair> pairs;
  std::vector<std::string> names;
  // Every via of the design, in a pair or not; -1 until the reading says.
  std::int64_t viasRead = -1;
  RunAttributes attributes;

  // Made and written once the editor is put back.
  bool checked = false;
  DrillChecks checks;
  SetChanges setChanges;
  std::string jobFile;  // placed with the set; "" when not
  std::size_t filesDone = 0;
  bool written = false;  // the writer reported nothing
  std::vector<std::string> stale;
};

}  // namespace quorvane::exporting
