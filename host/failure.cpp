#include "host/failure.h"

#include <cmath>
#include <exception>
#include <limits>
#include <new>

namespace quorvane {

Failure Failure::NoEditor() {
  return Failure(err::kNoEditor, "ActiveX component can't create object");
}

Failure Failure::EditorUnavailable() {
  return Failure(err::kServerUnavailable,
                 "The remote server machine does not exist or is unavailable");
}

Failure Failure::EditorTimedOut(long long milliseconds) {
  return Failure(err::kServerUnavailable,
                 "The editor did not answer within " + std::to_string(milliseconds) + " ms");
}

Failure Failure::NoSuchMember() {
  return Failure(err::kNoSuchMember, "Object doesn't support this property or method");
}

Failure Failure::AutomationError(const std::string& detail) {
  return Failure(err::kAutomationError, "Automation error: " + detail);
}

Failure Failure::EditorBusy(const std::string& detail) {
  Failure f = AutomationError(detail);
  f.busy_ = true;
  return f;
}

Failure Failure::EditorStayedBusy(long long milliseconds) {
  // Whole seconds: the user set minutes or a minute, never milliseconds.
  Failure f(err::kAutomationError, "The editor stayed busy for " +
                                       std::to_string((milliseconds + 999) / 1000) +
                                       " s. Close any dialog open in it and run again.");
  f.busy_ = true;
  return f;
}

Failure CurrentFailure() {
  try {
    throw;
  } catch (const Failure& f) {
    return f;
  } catch (const std::bad_alloc&) {
    return Failure(err::kOutOfMemory, "Out of memory");
  } catch (const std::exception& e) {
    return Failure(err::kInvalidCall, e.what());
  } catch (...) {
    return Failure(err::kInvalidCall, "Invalid procedure call or argument");
  }
}

std::string ErrorText(const Failure& f) {
  return "Error " + std::to_string(f.number()) + " " + f.description();
}

std::int16_t ToInt16(std::int64_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    throw Failure::Overflow();
  }
  return static_cast<std::int16_t>(value);
}

std::int16_t ToInt16(double value) {
  // Basic rounds half to even when a double is stored in an integer.
  if (std::isnan(value)) throw Failure::Overflow();
  const double r = std::nearbyint(value);
  if (r < std::numeric_limits<std::int16_t>::min() ||
      r > std::numeric_limits<std::int16_t>::max()) {
    throw Failure::Overflow();
  }
  return static_cast<std::int16_t>(r);
}

std::string FailureReport(const Failure& f, const std::string& tail) {
  if (f.busy()) return f.description();
  return ErrorText(f) + tail;
}

bool IsFileFailure(const Failure& f) {
  switch (f.number()) {
    case err::kBadFileName:
    case err::kFileNotFound:
    case err::kDeviceIo:
    case err::kDiskFull:
    case err::kPermissionDenied:
    case err::kDiskNotReady:
    case err::kPathFileAccess:
    case err::kPathNotFound:
      return true;
    default:
      return false;
  }
}

}  // namespace quorvane
