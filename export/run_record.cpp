#include "export/run_record.h"

#include <optional>

#include "export/drill_writer.h"

namespace quorvane::exporting {
namespace {

constexpr const char* kJoin = " --- ";
constexpr std::size_t kJoinLength = 5;

// The text between "a-b:  (" and " )", or nullopt.
std::optional<std::string> Middle(const std::string& label, std::size_t index) {
  const std::string head = std::to_string(index + 1) + "-" + std::to_string(index + 2) + ":  (";
  if (label.size() < head.size() + 2 || label.compare(0, head.size(), head) != 0 ||
      label.compare(label.size() - 2, 2, " )") != 0) {
    return std::nullopt;
  }
  return label.substr(head.size(), label.size() - head.size() - 2);
}

// The places where " --- " starts in text.
std::vector<std::size_t> Joins(const std::string& text) {
  std::vector<std::size_t> at;
  for (std::size_t i = text.find(kJoin); i != std::string::npos; i = text.find(kJoin, i + 1)) {
    at.push_back(i);
  }
  return at;
}

}  // namespace

std::vector<std::vector<std::string>> ToolSizeTexts(const std::vector<LayerPair>& pairs,
                                                    const Services& services,
                                                    const DrillFormat& format) {
  // The writer has shown its own report of a size it could not convert.
  class Silent : public Messages {
   public:
    bool AskOkCancel(const std::string&) override { return false; }

   protected:
    void Say(Severity, const std::string&) override {}
  } silent;
  const Services quiet{silent, services.locale, services.store};
  std::vector<std::vector<std::string>> texts(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    for (const DrillTool& tool : pairs[i].Tools) {
      texts[i].push_back(ToolSizeText(tool.Size, format, quiet));
    }
  }
  return texts;
}

void KeepForReport(RunRecord& record, std::vector<LayerPair>&& pairs,
                   std::vector<std::string>&& fileNames, std::size_t filesWritten,
                   const Services& services) {
  record.toolSizeTexts = ToolSizeTexts(pairs, services, record.options.format);
  record.layerNames = LayerNamesFromLabels(pairs);
  record.pairs = std::move(pairs);
  record.fileNames = std::move(fileNames);
  record.filesWritten = filesWritten;
}

std::vector<std::string> LayerNamesFromLabels(const std::vector<LayerPair>& pairs) {
  const std::size_t n = pairs.size() + 1;
  std::vector<std::string> names(pairs.empty() ? 0 : n);
  std::vector<std::string> middles;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::optional<std::string> m = Middle(pairs[i].Label, i);
    if (!m) return std::vector<std::string>(names.size());
    middles.push_back(*m);
  }
  // Walk the chain: the second name of label i is the first of label i+1.
  // Each split of label i fixes the rest, so try them in order and keep the
  // first that every later label agrees with.
  auto settle = [&](std::size_t i, std::size_t split, auto& self) -> bool {
    const std::string& m = middles[i];
    names[i] = m.substr(0, split);
    names[i + 1] = m.substr(split + kJoinLength);
    if (i + 1 == middles.size()) return true;
    const std::string& next = middles[i + 1];
    const std::string& shared = names[i + 1];
    if (next.size() < shared.size() + kJoinLength || next.compare(0, shared.size(), shared) != 0 ||
        next.compare(shared.size(), kJoinLength, kJoin) != 0) {
      return false;
    }
    return self(i + 1, shared.size(), self);
  };
  for (std::size_t split : Joins(middles.empty() ? std::string() : middles[0])) {
    if (settle(0, split, settle)) return names;
  }
  return std::vector<std::string>(names.size());
}

}  // namespace quorvane::exporting
