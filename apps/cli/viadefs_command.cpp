// quorvane-cli viadefs: the via setup dialog's load, the given options entered
// into their boxes, then "Save to Layout", all through the dialog's handlers.

#include <map>
#include <optional>

#include "apps/cli/commands.h"
#include "apps/cli/options.h"
#include "apps/cli/stream_messages.h"
#include "viadefs/plain_via_setup_view.h"
#include "viadefs/via_setup.h"

namespace quorvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: quorvane-cli viadefs [--prefix P] [--start S] [--inner I] [--end E] [--drill D] "
    "[--exclude-top-to-bottom]";

struct ViadefsOptions {
  std::optional<std::string> prefix;
  std::map<int, std::string> sizes;  // box index -> text as typed
  bool excludeTopToBottom = false;
};

// Fills options from args; false, with the reason in error, on a usage error.
bool ParseOptions(const std::vector<std::string>& args, ViadefsOptions& options,
                  std::string& error) {
  const std::map<std::string, int> sizeBoxes = {{"--start", viadefs::kStartSizeBox},
                                                {"--inner", viadefs::kInnerSizeBox},
                                                {"--end", viadefs::kEndSizeBox},
                                                {"--drill", viadefs::kDrillSizeBox}};
  OptionWords words{{"--prefix"}, {"--exclude-top-to-bottom"}};
  for (const auto& entry : sizeBoxes) words.valued.insert(entry.first);
  std::map<std::string, std::string> given;
  if (!ParseOptionWords(args, words, given, error)) return false;
  for (const auto& [name, value] : given) {
    if (name == "--prefix") {
      options.prefix = value;
    } else if (name == "--exclude-top-to-bottom") {
      options.excludeTopToBottom = true;
    } else {
      options.sizes[sizeBoxes.at(name)] = value;
    }
  }
  return true;
}

}  // namespace

int RunViadefsCommand(const std::vector<std::string>& args, CliContext& context) {
  ViadefsOptions options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    context.err << "quorvane-cli viadefs: " << error << '\n' << kUsage << '\n';
    return kExitUsage;
  }

  StreamMessages messages(context.err, false);
  const Services services{messages, context.locale, context.store};
  viadefs::PlainViaSetupView view;
  viadefs::ViaSetupForm form{view, context.host, services, context.scratchFolder, {}};
  view.Attach(form);

  viadefs::LoadViaSetup(form);
  // Entered as the user would type them: each stores its setting as an edit of
  // its box does, and a text that is no number stores nothing.
  if (options.prefix) view.SetPrefixText(*options.prefix);
  for (const auto& [index, text] : options.sizes) view.SetSizeText(index, text);
  if (options.excludeTopToBottom) view.SetExcludeChecked(true);
  // Names and spans follow the prefix and the exclusion only after a
  // regeneration; a command line that gives them means them for this save.
  if (options.prefix || options.excludeTopToBottom) viadefs::Regenerate(form);

  if (!view.saveEnabled()) {
    // The button is disabled: the note says why nothing can be saved.
    context.err << view.note() << '\n';
    return kExitFailed;
  }
  viadefs::SaveToLayout(form);
  if (messages.count() > 0) return kExitFailed;
  for (const std::string& name : view.list()) context.out << name << '\n';
  return kExitOk;
}

}  // namespace quorvane::cli
