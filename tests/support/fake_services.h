#pragma once
// Small stand-ins for the platform services, shared by every test folder:
// messages recorded instead of shown (and answered as told), a store held in
// memory that logs its writes and can be told to fail, and the decimal-point
// locale without Qt.

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "platform/services.h"

namespace quorvane::testsupport {

class RecordingMessages : public Messages {
 public:
  bool AskOkCancel(const std::string& text) override {
    shown.push_back(text);
    severities.push_back(std::nullopt);
    return answerOk;
  }
  // Every message and question in order, and beside each its severity
  // (none for a question).
  std::vector<std::string> shown;
  std::vector<std::optional<Severity>> severities;
  bool answerOk = true;

 protected:
  void Say(Severity severity, const std::string& text) override {
    shown.push_back(text);
    severities.push_back(severity);
  }
};

// Whether step reported an error through messages: routines say their
// failures to the reporter and hand no flag back.
template <typename Step>
bool ReportsError(const Messages& messages, Step&& step) {
  const ReportMark mark(messages);
  step();
  return mark.ErrorsSince();
}

class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> Read(const std::string& key) override {
    if (readFailure && (readFailureKey.empty() || key == readFailureKey)) throw *readFailure;
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void Write(const std::string& key, const std::string& value) override {
    if (writeFailure) throw *writeFailure;
    values[key] = value;
    writes.emplace_back(key, value);
  }
  std::map<std::string, std::string> values;
  // Every successful write in order; writes.size() counts them.
  std::vector<std::pair<std::string, std::string>> writes;
  std::string TakeNotice() override { return std::exchange(notice, std::string()); }
  std::optional<Failure> readFailure;
  // Given, only this key's reads fail, as a registry value of the wrong type does.
  std::string readFailureKey;
  std::optional<Failure> writeFailure;
  std::string notice;  // handed out by the first TakeNotice
};

// "." as decimal separator, 15 significant digits; enough for the core's
// tests that do not look at the locale itself.
class PointLocale : public LocaleNumbers {
 public:
  std::string DecimalSeparator() const override { return "."; }
  std::optional<double> ToDouble(const std::string& text) const override {
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
      const double value = std::stod(text, &used);
      if (used != text.size()) return std::nullopt;
      return value;
    } catch (...) {
      return std::nullopt;
    }
  }
  std::string FromDouble(double value) const override {
    if (failure) throw *failure;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
  }
  std::optional<Failure> failure;
};

// The three services wired together, ready to hand to the core.
struct FakeServices {
  RecordingMessages messages;
  PointLocale locale;
  MemoryStore store;
  Services services{messages, locale, store};
};

}  // namespace quorvane::testsupport
