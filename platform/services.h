#pragma once
// The platform services the core needs, as plain C++ interfaces: modal
// messages, the user's locale numbers and the per-user key-value store. The
// Qt implementations live in platform/; tests supply their own.

#include <optional>
#include <string>

namespace quorvane {

class Messages {
 public:
  virtual ~Messages() = default;
  // A modal message box with an OK button.
  virtual void Show(const std::string& text) = 0;
  // A modal message box with OK and Cancel; true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  // A message about the program's own state (a settings file it cannot use)
  // rather than about the command that happens to meet it. The command line
  // does not count it as the command's failure.
  virtual void Notice(const std::string& text) { Show(text); }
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
