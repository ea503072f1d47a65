#pragma once
#include <ostream>
#include <string>

#include "platform/services.h"

namespace quorvane::cli {

// Message boxes of a command-line run: one line per message on the error
// stream; OK/Cancel prompts are answered as the command line said.
class StreamMessages : public Messages {
 public:
  StreamMessages(std::ostream& err, bool answerOk) : err_(err), answerOk_(answerOk) {}

  bool AskOkCancel(const std::string& text) override {
    err_ << OneLine(text) << '\n';
    return answerOk_;
  }

 protected:
  // Every severity is the same line: a script that reads the messages reads
  // them as the window's boxes say them, and the exit code, not the line,
  // says whether the command failed.
  void Say(Severity, const std::string& text) override { err_ << OneLine(text) << '\n'; }

 private:
  // Message texts may hold CR LF; a script reads one message per line.
  static std::string OneLine(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return out;
  }

  std::ostream& err_;
  bool answerOk_;
};

}  // namespace quorvane::cli
