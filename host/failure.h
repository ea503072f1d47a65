#pragma once
// The one error type of the system: a failure number and its description, as
// the classic Basic runtime reports them, so that every user-facing report of
// the form "Error <number> <description> ..." can be made from it.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorvane {

namespace err {
inline constexpr std::int32_t kInvalidCall = 5;
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kOutOfMemory = 7;
inline constexpr std::int32_t kSubscript = 9;
inline constexpr std::int32_t kTypeMismatch = 13;
inline constexpr std::int32_t kBadFileName = 52;
inline constexpr std::int32_t kFileNotFound = 53;
inline constexpr std::int32_t kDeviceIo = 57;
inline constexpr std::int32_t kDiskFull = 61;
inline constexpr std::int32_t kPermissionDenied = 70;
inline constexpr std::int32_t kDiskNotReady = 71;
inline constexpr std::int32_t kPathFileAccess = 75;
inline constexpr std::int32_t kPathNotFound = 76;
inline constexpr std::int32_t kObjectMissing = 91;
// No editor to attach to: nothing owns its ProgID.
inline constexpr std::int32_t kNoEditor = 429;
inline constexpr std::int32_t kNoSuchMember = 438;
// The editor refused a call without a number of its own, or answered in a
// form the client cannot read.
inline constexpr std::int32_t kAutomationError = 440;
// The editor is gone or does not answer; its session is broken from then on.
inline constexpr std::int32_t kServerUnavailable = 462;
}  // namespace err

class Failure : public std::runtime_error {
 public:
  Failure(std::int32_t number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}

  std::int32_t number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  // The editor refused the call because it is busy with something of its
  // own (a dialog open in it, a redraw, a macro): the call did nothing and
  // may be made again. Both clients map their transport's refusal to it.
  bool busy() const noexcept { return busy_; }

  static Failure Overflow() { return Failure(err::kOverflow, "Overflow"); }
  static Failure TypeMismatch() { return Failure(err::kTypeMismatch, "Type mismatch"); }
  static Failure ObjectMissing() {
    return Failure(err::kObjectMissing, "Object variable or With block variable not set");
  }
  // The editor's failures as both clients report them, whatever the transport.
  static Failure NoEditor();
  static Failure EditorUnavailable();
  static Failure EditorTimedOut(long long milliseconds);
  static Failure NoSuchMember();
  // 440 with the transport's own words after "Automation error: ".
  static Failure AutomationError(const std::string& detail);
  // A refusal of a busy editor (busy() is true), with the transport's words.
  static Failure EditorBusy(const std::string& detail);
  // The end of a wait for a busy editor (busy() is true), in the user's words.
  static Failure EditorStayedBusy(long long milliseconds);

 private:
  std::int32_t number_;
  std::string description_;
  bool busy_ = false;
};

// Turns whatever is in flight inside a catch block into a Failure, so that a
// routine can report bad_alloc or a library exception in the same words as a
// host failure. Call only from within a catch handler.
Failure CurrentFailure();

// "Error <number> <description>" - the stem that every routine completes with
// its own tail (" in function 'X'.", " in 'cmdRun'.", ".").
std::string ErrorText(const Failure& f);

// The report of a failure that ends a command: "Error <number>
// <description>" + tail, except for a wait for a busy editor that ran out,
// whose description is the whole message.
std::string FailureReport(const Failure& f, const std::string& tail);

// Failures of a file itself (not found, no access, disk full, bad name), the
// ones whose report is only useful with the file's name in it.
bool IsFileFailure(const Failure& f);

// Narrowing as the 16-bit counters of the system do it: out of range is an
// overflow failure, never a silent wrap.
std::int16_t ToInt16(std::int64_t value);
std::int16_t ToInt16(double value);

}  // namespace quorvane
