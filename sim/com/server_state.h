#pragma once
// What the COM stand-in's objects share beside the design model: what the
// COM layer itself counts and how many objects the clients still hold. The
// operations' counts, faults and delays are the model's.

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::sim::com {

// The VARIANT types the automation objects answer in, as real servers differ:
// kDefault as documented (VT_I4 counts and layers, VT_I2 unit, VT_R8, VT_BSTR,
// VT_DISPATCH); kI2, kI4, kI8 every integer in that type; kByRef every value
// by reference (VT_BYREF|type), kVariantByRef every value as a reference to
// a VARIANT (VT_VARIANT|VT_BYREF); kText every number as its text (VT_BSTR),
// which no client may take for a number.
enum class AnswerType { kDefault, kI2, kI4, kI8, kByRef, kVariantByRef, kText };
std::optional<AnswerType> AnswerTypeFromName(const std::string& name);

struct ServerState {
  // Calls that reached the automation objects (the control object's own
  // calls are not counted): IDispatch::Invoke, GetIDsOfNames, and
  // IEnumVARIANT::Next.
  std::int64_t invokes = 0;
  std::int64_t nameLookups = 0;
  std::int64_t enumNexts = 0;
  // Calls the message filter was asked about (HandleInComingCall), the
  // control's own left out.
  std::int64_t filterCalls = 0;
  // Designs, collections, enumerators, vias and layers alive in the server:
  // each one a client has not yet released.
  std::int64_t liveObjects = 0;
  AnswerType answerType = AnswerType::kDefault;

  void ResetCounts() { invokes = nameLookups = enumNexts = filterCalls = 0; }
};

}  // namespace quorvane::sim::com
