#include "export/run_checks.h"

#include "export/check_settings.h"
#include "export/job_file.h"
#include "export/run_record.h"
#include "export/written_hits.h"

namespace quorvane::exporting {

std::optional<CheckLimits> RunCheckLimits(const RunInputs& inputs, const LocaleNumbers& locale,
                                          std::string& refusal) {
  CheckLimits limits;
  if (inputs.minHoleSpacing) {
    const std::optional<double> spacing = MinHoleSpacingValue(locale, *inputs.minHoleSpacing);
    if (!spacing) {
      refusal = kMinHoleSpacingText;
      return std::nullopt;
    }
    limits.minHoleSpacing = *spacing;
  }
  if (inputs.maxStack) {
    const std::optional<std::int32_t> depth = MaxStackValue(locale, *inputs.maxStack);
    if (!depth) {
      refusal = kMaxStackText;
      return std::nullopt;
    }
    limits.maxStack = *depth;
  }
  return limits;
}

bool CheckSet(const SetToCheck& set, const CheckLimits& limits, const Services& services,
              DrillChecks& checks, SetChanges& changes) {
  const std::vector<LayerPair>& pairs = set.pairs;
  if (set.names.size() < pairs.size()) return false;
  try {
    const std::vector<std::vector<std::string>> sizeTexts =
        ToolSizeTexts(pairs, services, set.format);
    const std::vector<std::string> fileNames = FileNamesOf(set.names);
    DrillChecker checker(limits);
    SetComparer comparer(ReadEarlierSet(set.folder, set.prefix));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const WrittenFile file = WrittenHitsOf(pairs[i], sizeTexts[i], fileNames[i], set.format);
      checker.AddFile(file, &pairs[i]);
      comparer.AddFile(file);
    }
    checks = checker.Finish();
    changes = comparer.Finish();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace quorvane::exporting
