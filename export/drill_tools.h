#pragma once
// The tool table of every layer pair: the distinct drill sizes of its hits in
// ascending order, each with the hits of exactly that size.

#include <cstdint>
#include <vector>

#include "export/layer_pairs.h"
#include "platform/services.h"

namespace quorvane::exporting {

// Fills Tools of every pair. partialOnly non-zero: hits above sizeLimit reach
// no tool (a hit equal to the limit does). Hits of drill size 0 or less reach
// no tool either way: such vias are pads with nothing to drill. A failure is
// reported ("... in function 'CollectDrillSizes'."); pairs done before it keep
// their tables, the others are left empty. Returns false when anything was
// reported.
bool CollectDrillSizes(std::vector<LayerPair>& pairs, std::int16_t partialOnly, double sizeLimit,
                       const Services& services);

// Appends value unless the list already holds an equal element. A failure is
// reported ("... in function 'AppendToArrayDblIfnew'.") and gives false.
bool AppendToArrayDblIfnew(double value, std::vector<double>& list, Messages& messages);
// Exact equality; scans from the front and stops at the first match.
bool ContainsDbl(double value, const std::vector<double>& list);
bool HasElementsDbl(const std::vector<double>& list);
// Sorts elements lo to hi (inclusive) ascending, in place.
void QuickSort(std::vector<double>& list, std::int32_t lo, std::int32_t hi);

}  // namespace quorvane::exporting
