#pragma once
// Reading the members of many vias with several calls outstanding. The
// export decides what to ask of each via and what its answers mean (a
// ViaReadPlan); the client of the editor decides how many calls are in
// flight and in which order the answers arrive. Whatever that order, the plan
// sees the calls of one via one at a time, each after the answer to the one
// before, exactly as a reading one call at a time would make them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/automation.h"

namespace quorvane {
class Failure;
}  // namespace quorvane

namespace quorvane::host {

enum class ViaMember : std::uint8_t {
  kStartLayer,
  kEndLayer,
  kPositionX,
  kPositionY,
  kDrillSize,
  kName
};

// One answer: layer numbers in layer, positions and sizes in number, the
// name in text.
struct ViaValue {
  std::int32_t layer = 0;
  double number = 0;
  std::string text;
};

class ViaReadPlan {
 public:
  virtual ~ViaReadPlan() = default;
  // The member to ask of via i next, or nothing once its reading is over.
  // The first question about a via comes just before its first call; it may
  // throw to end the whole reading (a stop), and the reader then abandons
  // every call in flight and lets the exception through.
  virtual std::optional<ViaMember> Next(std::size_t i) = 0;
  // The answer to the member last asked of via i.
  virtual void Answered(std::size_t i, ViaValue value) = 0;
  // The member last asked of via i failed. True when the reading is to end
  // at once: every call still in flight is abandoned and no via is started.
  virtual bool Failed(std::size_t i, const Failure& failure) = 0;
};

// How many calls a reader keeps in flight unless told otherwise, and the
// variable that tells it (a positive number; 1 reads one call at a time):
//   QUORVANE_READS_IN_FLIGHT=1
inline constexpr unsigned kDefaultReadsInFlight = 64;    // on the bus
inline constexpr unsigned kDefaultComReadsInFlight = 8;  // COM: threads
inline constexpr const char* kReadsInFlightVariable = "QUORVANE_READS_IN_FLIGHT";

// The number in text, or fallback when it is not a positive number.
unsigned ParseReadsInFlight(const char* text, unsigned fallback = kDefaultReadsInFlight);
unsigned ReadsInFlightFromEnvironment(unsigned fallback = kDefaultReadsInFlight);

// Asks one member of one via through the plain interface.
ViaValue ReadMember(Via& via, ViaMember member);

// The reading one call at a time, in the editor's order: every member of a
// via before the next via. What a client without a reader of its own does.
// From via first on, for a reader that has read the ones before.
void ReadViasInTurn(const std::vector<std::shared_ptr<Via>>& vias, ViaReadPlan& plan,
                    std::size_t first = 0);

}  // namespace quorvane::host
