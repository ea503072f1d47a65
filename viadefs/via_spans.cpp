#include "viadefs/via_spans.h"

#include <utility>

#include "host/failure.h"
#include "platform/editor_text.h"

namespace quorvane::viadefs {
namespace {

// Walks the spans in generation order: start ascending, then end ascending.
template <typename Visit>
void ForEachSpan(int layers, bool excludeTopToBottom, Visit visit) {
  for (int i = 1; i < layers; ++i) {
    for (int k = i + 1; k <= layers; ++k) {
      if (excludeTopToBottom && i == 1 && k == layers) continue;
      visit(static_cast<std::int16_t>(i), static_cast<std::int16_t>(k));
    }
  }
}

}  // namespace

bool CheckLayerCount(host::HostState& host, SpanView& view, std::string& note) {
  if (!host::ConnectToLayout(host.LayoutSession, host.attach)) {
    note = kNoConnectionNote;
    return false;
  }
  host.CurrentLayerCount =
      ToInt16(std::int64_t{host.LayoutSession->ActiveDocument()->ElectricalLayerCount()});
  if (host.CurrentLayerCount >= 3) {
    view.SetSaveEnabled(true);
    note = std::to_string(host.CurrentLayerCount) + " layers found.";
    return true;
  }
  note = kTooFewLayersNote;
  view.SetSaveEnabled(false);
  return false;
}

void ReadL(host::HostState& host, SpanView& view, const Services& services, std::string& note) {
  try {
    const bool possible = CheckLayerCount(host, view, note);
    view.SetNote(note);
    view.SetSaveEnabled(possible);
  } catch (...) {
    services.messages.Show(ErrorText(CurrentFailure()) + " in function 'ReadL'.");
  }
}

std::optional<std::string> PrefixRefusal(const std::string& prefix) {
  const std::string head = "The prefix '" + prefix + "' cannot be used: via names may not ";
  if (!prefix.empty() && prefix.front() == '*') return head + "start with '*'.";
  for (char c : prefix) {
    if (c == ' ') return head + "contain blanks.";
  }
  for (char c : prefix) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return head + "contain control characters.";
  }
  if (const std::optional<std::string> missing = platform::CharacterOutsideEditorCodePage(prefix)) {
    return head + "contain '" + *missing +
           "', which Layout cannot read in this system's code page (" + platform::EditorCodePage() +
           ").";
  }
  return std::nullopt;
}

bool GenVias(ViaTable& table, const host::HostState& host, SpanView& view,
             const Services& services) {
  try {
    std::string prefix = view.PrefixText();
    if (prefix.empty()) {
      prefix = kDefaultPrefix;
      view.SetPrefixText(prefix);
    }
    const std::int16_t n = host.CurrentLayerCount;
    if (n < 3) return false;
    const bool exclude = table.ExcludeTopToBottom != host::kFalse;

    // The count is 16-bit, as the table's count is: 256 layers still fit, 257 overflow.
    std::int16_t count = 0;
    ForEachSpan(n, exclude,
                [&](std::int16_t, std::int16_t) { count = ToInt16(std::int64_t{count} + 1); });

    std::vector<ViaDef> defs(static_cast<std::size_t>(count));
    std::size_t j = 0;
    ForEachSpan(n, exclude, [&](std::int16_t i, std::int16_t k) {
      ViaDef& def = defs[j++];
      def.StartLayer = i;
      def.EndLayer = k;
      def.Name = prefix + std::to_string(i) + "-" + std::to_string(k);
    });
    table.Defs = std::move(defs);
    table.DefCount = count;
    table.Prefix = prefix;
    return true;
  } catch (...) {
    services.messages.Show(ErrorText(CurrentFailure()) + " in function 'GenVias'.");
    return false;
  }
}

}  // namespace quorvane::viadefs
