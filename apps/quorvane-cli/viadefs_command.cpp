// quorvane-cli viadefs: the via setup dialog's load, the given options entered
// into their boxes, then "Save to Layout", all through the dialog's handlers.

#include <functional>
#include <map>
#include <optional>

#include "apps/quorvane-cli/commands.h"
#include "apps/quorvane-cli/options.h"
#include "apps/quorvane-cli/stream_messages.h"
#include "host/busy_wait.h"
#include "viadefs/plain_via_setup_view.h"
#include "viadefs/via_setup.h"

namespace quorvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: quorvane-cli viadefs [--prefix P] [--start S] [--inner I] [--end E] [--drill D] "
    "[--exclude-top-to-bottom | --include-top-to-bottom]";

const std::map<std::string, int> kSizeBoxes = {{"--start", viadefs::kStartSizeBox},
                                               {"--inner", viadefs::kInnerSizeBox},
                                               {"--end", viadefs::kEndSizeBox},
                                               {"--drill", viadefs::kDrillSizeBox}};

OptionWords Words() {
  OptionWords words{{"--prefix"}, {"--exclude-top-to-bottom", "--include-top-to-bottom"}};
  for (const auto& entry : kSizeBoxes) words.valued.insert(entry.first);
  return words;
}

struct ViadefsOptions {
  std::optional<std::string> prefix;
  std::map<int, std::string> sizes;        // box index -> text as typed
  std::optional<bool> excludeTopToBottom;  // unset: the stored choice
};

// Fills options from args; false, with the reason in error, on a usage error.
bool ParseOptions(const std::vector<std::string>& args, ViadefsOptions& options,
                  std::string& error) {
  std::map<std::string, std::string> given;
  if (!ParseOptionWords(args, Words(), given, error)) return false;
  if (given.count("--exclude-top-to-bottom") && given.count("--include-top-to-bottom")) {
    error = "--exclude-top-to-bottom and --include-top-to-bottom exclude each other";
    return false;
  }
  for (const auto& [name, value] : given) {
    if (name == "--prefix") {
      options.prefix = value;
    } else if (name == "--exclude-top-to-bottom") {
      options.excludeTopToBottom = true;
    } else if (name == "--include-top-to-bottom") {
      options.excludeTopToBottom = false;
    } else {
      options.sizes[kSizeBoxes.at(name)] = value;
    }
  }
  return true;
}

// The dialog's messages, said only until a stop signal came: after it, what
// fails is a call given up on because of the stop, which is no news.
class MessagesUntilStopped : public Messages {
 public:
  MessagesUntilStopped(Messages& messages, std::function<int()> stopSignal)
      : messages_(messages), stopSignal_(std::move(stopSignal)) {}
  bool AskOkCancel(const std::string& text) override {
    return !stopped() && messages_.AskOkCancel(text);
  }
  int stopped() const { return stopSignal_ ? stopSignal_() : 0; }

 protected:
  void Say(Severity severity, const std::string& text) override {
    if (!stopped()) messages_.Report(severity, text);
  }

 private:
  Messages& messages_;
  std::function<int()> stopSignal_;
};

}  // namespace

int RunViadefsCommand(const std::vector<std::string>& args, CliContext& context) {
  if (WantsHelp(args, Words())) {
    context.out << kUsage << '\n';
    return kExitOk;
  }
  ViadefsOptions options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    context.err << "quorvane-cli viadefs: " << error << '\n' << kUsage << '\n';
    return kExitUsage;
  }

  StreamMessages stream(context.err, false);
  MessagesUntilStopped messages(stream, context.stopSignal);
  const Services services{messages, context.locale, context.store};
  // The layer count check and the import wait for a busy editor; the error
  // stream says why, once.
  host::BusyNoticeScope busyNotice([&messages](const std::string& text) { messages.Notice(text); });
  viadefs::PlainViaSetupView view;
  viadefs::ViaSetupForm form{view, context.host, services, context.scratchFolder, {}};
  view.Attach(form);

  viadefs::LoadViaSetup(form);
  // Between the steps a stop ends the command as the drill run ends, by
  // 128 + the signal; the import is not started after it.
  if (const int signal = messages.stopped(); signal != 0) return 128 + signal;
  // A load that generated nothing (no editor, too few layers, an editor that
  // did not answer) would only ask the editor the same again.
  const bool generated = form.state.table.DefCount > 0;
  // Entered as the user would type them: each size stores its setting as an
  // edit of its box does, and a text that is no number stores nothing. The
  // prefix is stored only once the save has taken it.
  if (options.prefix) viadefs::PrefixForSave(form, *options.prefix);
  for (const auto& [index, text] : options.sizes) view.SetSizeText(index, text);
  if (options.excludeTopToBottom) view.SetExcludeChecked(*options.excludeTopToBottom);
  // Names and spans follow the prefix and the exclusion only after a
  // regeneration; a command line that gives them means them for this save.
  if (generated && (options.prefix || options.excludeTopToBottom)) viadefs::Regenerate(form);
  if (const int signal = messages.stopped(); signal != 0) return 128 + signal;

  if (!view.saveEnabled()) {
    // The button is disabled: the note says why nothing can be saved.
    context.err << (view.note() == viadefs::kNoConnectionNote ? kNoEditorText : view.note())
                << '\n';
    return kExitFailed;
  }
  // The save's own result, not whether something was said: a notice must
  // not fail a save, nor a failure pass for want of a message.
  const bool saved = viadefs::SaveToLayout(form);
  if (const int signal = messages.stopped(); signal != 0) return 128 + signal;
  if (!saved) return kExitFailed;
  for (const std::string& name : view.list()) context.out << name << '\n';
  return kExitOk;
}

}  // namespace quorvane::cli
