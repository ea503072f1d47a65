#pragma once
// The tool table of every layer pair: the distinct drill sizes of its hits in
// ascending order, each with the hits of exactly that size.

#include <cstdint>
#include <string>
#include <vector>

#include "export/layer_pairs.h"
#include "platform/services.h"

namespace quorvane::exporting {

// Fills Tools of every pair. partialOnly non-zero: hits above sizeLimit reach
// no tool (a hit equal to the limit does). Hits of drill size 0 or less reach
// no tool either way: such vias are pads with nothing to drill. A failure is
// reported ("... in function 'CollectDrillSizes'."); pairs done before it keep
// their tables, the others are left empty.
void CollectDrillSizes(std::vector<LayerPair>& pairs, std::int16_t partialOnly, double sizeLimit,
                       const Services& services);

// The vias of the table whose drill size is 0 or less, each counted once
// (in the first pair it crosses), whatever the partial-only choice.
std::int64_t NoDrillVias(const std::vector<LayerPair>& pairs);

// What the closing message says of them: "3 vias have no drill size and
// are in no file."; "" for none.
std::string NoDrillText(std::int64_t vias);

// Appends value unless the list already holds an equal element. A failure is
// reported ("... in function 'AppendToArrayDblIfnew'.") and gives false.
bool AppendToArrayDblIfnew(double value, std::vector<double>& list, Messages& messages);
// Exact equality; scans from the front and stops at the first match.
bool ContainsDbl(double value, const std::vector<double>& list);
bool HasElementsDbl(const std::vector<double>& list);
// Sorts elements lo to hi (inclusive) ascending, in place.
void QuickSort(std::vector<double>& list, std::int32_t lo, std::int32_t hi);

}  // namespace quorvane::exporting
