#pragma once
// The platform services the core needs, as plain C++ interfaces: the
// reporter of messages, the user's locale numbers and the per-user key-value
// store. The Qt implementations live in platform/; tests supply their own.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace quorvane {

// What a message means for the command that says it. Only an error fails a
// command; the others are said and counted, and fail nothing.
enum class Severity {
  kError,    // a failure or a refusal: the command did not do all it was asked
  kWarning,  // done as asked, with something the user should look at
  kNotice,   // news: a command's result, the program's or the editor's state
};

// The one reporter of a command's messages: each is said at once, in the
// order reported (a modal box with OK in the windows, a line on the error
// stream for the command line), and counted under its severity, so that
// whoever must know whether something failed asks the reporter rather than
// every routine on the way handing a flag back.
class Messages {
 public:
  virtual ~Messages() = default;
  void Report(Severity severity, const std::string& text) {
    ++counts_[static_cast<std::size_t>(severity)];
    Say(severity, text);
  }
  // The usual message: a failure or a refusal.
  void Show(const std::string& text) { Report(Severity::kError, text); }
  void Warning(const std::string& text) { Report(Severity::kWarning, text); }
  void Notice(const std::string& text) { Report(Severity::kNotice, text); }
  // A modal message box with OK and Cancel; true for OK. A question is no
  // report: it is counted under no severity.
  virtual bool AskOkCancel(const std::string& text) = 0;

  // How many messages of severity were reported so far.
  std::size_t Count(Severity severity) const { return counts_[static_cast<std::size_t>(severity)]; }

 protected:
  // Says one message as the platform says them; the severity is the
  // adapter's to use or not.
  virtual void Say(Severity severity, const std::string& text) = 0;

 private:
  std::array<std::size_t, 3> counts_{};
};

// Whether an error was reported after it was taken: a step that must know
// whether its own part failed takes one before the part and asks it after.
class ReportMark {
 public:
  explicit ReportMark(const Messages& messages)
      : messages_(&messages), errorsBefore_(messages.Count(Severity::kError)) {}
  bool ErrorsSince() const { return messages_->Count(Severity::kError) > errorsBefore_; }

 private:
  const Messages* messages_;
  std::size_t errorsBefore_;
};

class LocaleNumbers {
 public:
  virtual ~LocaleNumbers() = default;
  virtual std::string DecimalSeparator() const = 0;
  // The locale's number test and conversion; nullopt when the text is not a
  // number (an empty text is not a number).
  virtual std::optional<double> ToDouble(const std::string& text) const = 0;
  // General number format: up to 15 significant digits, trailing zeros
  // dropped, locale decimal separator, no digit grouping.
  virtual std::string FromDouble(double value) const = 0;
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // nullopt when the key is absent. Either may throw quorvane::Failure.
  virtual std::optional<std::string> Read(const std::string& key) = 0;
  virtual void Write(const std::string& key, const std::string& value) = 0;
  // Once per store: why it runs on defaults (its file cannot be used); ""
  // when there is nothing to say or it was said already.
  virtual std::string TakeNotice() { return std::string(); }
  // Where the values live, for messages that name a key.
  virtual std::string Location() const { return "the settings store"; }
};

// A per-user lock shared by every process of the program, so that only one
// drill export runs at a time. The holder's death frees it.
class RunLock {
 public:
  virtual ~RunLock() = default;
  // True when this process now holds the lock; false at once when another
  // live process holds it. May throw quorvane::Failure when the lock file
  // cannot be made at all.
  virtual bool TryLock() = 0;
  virtual void Unlock() = 0;
};

struct Services {
  Messages& messages;
  LocaleNumbers& locale;
  KeyValueStore& store;
};

}  // namespace quorvane
