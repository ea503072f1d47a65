#include "host/via_reads.h"
#include "host/failure.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace quorvane::host {

unsigned ParseReadsInFlight(const char* text, unsigned fallback) {
  if (!text) return fallback;
  const char* end = text + std::strlen(text);
  unsigned n = 0;
  const auto [stop, ec] = std::from_chars(text, end, n);
  if (ec != std::errc() || stop != end || n == 0) return fallback;
  return n;
}

unsigned ReadsInFlightFromEnvironment(unsigned fallback) {
  return ParseReadsInFlight(std::getenv(kReadsInFlightVariable), fallback);
}

ViaValue ReadMember(Via& via, ViaMember member) {
  ViaValue v;
  switch (member) {
    case ViaMember::kStartLayer:
      v.layer = via.StartLayer();
      break;
    case ViaMember::kEndLayer:
      v.layer = via.EndLayer();
      break;
    case ViaMember::kPositionX:
      v.number = via.PositionX();
      break;
    case ViaMember::kPositionY:
      v.number = via.PositionY();
      break;
    case ViaMember::kDrillSize:
      v.number = via.DrillSize();
      break;
    case ViaMember::kName:
      v.text = via.Name();
      break;
  }
  return v;
}

void ReadViasInTurn(const std::vector<std::shared_ptr<Via>>& vias, ViaReadPlan& plan,
                    std::size_t first) {
  for (std::size_t i = first; i < vias.size(); ++i) {
    while (const std::optional<ViaMember> member = plan.Next(i)) {
      ViaValue value;
      try {
        value = ReadMember(*vias[i], *member);
      } catch (...) {
        if (plan.Failed(i, CurrentFailure())) return;
        continue;
      }
      plan.Answered(i, std::move(value));
    }
  }
}

void ViaCollection::ReadVias(const std::vector<std::shared_ptr<Via>>& items, ViaReadPlan& plan) {
  ReadViasInTurn(items, plan);
}

}  // namespace quorvane::host
