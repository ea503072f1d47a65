#pragma once
// The drill checks as the run makes them: their limits from the run's
// inputs, and the checks and changes of the set it is about to write.

#include <optional>
#include <string>
#include <vector>

#include "export/drill_checks.h"
#include "export/drill_format.h"
#include "export/layer_pairs.h"
#include "export/run.h"
#include "export/set_changes.h"

namespace quorvane::exporting {

// The limits of this run's checks; nullopt, with the message in refusal,
// when a field's text is no fit value.
std::optional<CheckLimits> RunCheckLimits(const RunInputs& inputs, const LocaleNumbers& locale,
                                          std::string& refusal);

// The checks of every file as the writer will write it in format, and the
// changes against the files of this prefix the folder holds now: read
// before any of them is replaced, in whatever format they were written.
// False when the files' hits could not be made (the writer then reports the
// same failure).
struct SetToCheck {
  const std::vector<LayerPair>& pairs;
  const std::vector<std::string>& names;
  const DrillFormat& format;
  const std::string& folder;
  const std::string& prefix;
};
bool CheckSet(const SetToCheck& set, const CheckLimits& limits, const Services& services,
              DrillChecks& checks, SetChanges& changes);

}  // namespace quorvane::exporting
