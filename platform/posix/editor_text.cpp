// The editor's files on Linux are UTF-8, as the program's own text.

#include "platform/editor_text.h"

namespace quorvane::platform {

std::string EditorCodePage() { return "UTF-8"; }

std::optional<std::string> CharacterOutsideEditorCodePage(const std::string&) {
  return std::nullopt;
}

std::string ToEditorCodePage(const std::string& text) { return text; }

std::string FromEditorCodePage(const std::string& bytes) { return bytes; }

}  // namespace quorvane::platform
