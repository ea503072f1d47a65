#pragma once
// Text in the files the editor reads. On Windows the editor reads an ASCII
// design file in the system's ANSI code page, not in UTF-8; elsewhere it
// reads UTF-8. The program holds UTF-8 throughout and converts only here.

#include <optional>
#include <string>

namespace quorvane::platform {

// The code page the editor reads, for messages: "1252" on a Western
// European Windows, "UTF-8" elsewhere.
std::string EditorCodePage();

// The first character of text (UTF-8) that the editor's code page has no
// byte for, as UTF-8; nullopt when it holds them all. A character the code
// page would only approximate ("ā" as "a") counts as missing: the editor
// would read another name than the one shown.
std::optional<std::string> CharacterOutsideEditorCodePage(const std::string& text);

// text (UTF-8) in the editor's code page. Every character of it must be one
// CharacterOutsideEditorCodePage accepts.
std::string ToEditorCodePage(const std::string& text);

// Bytes in the editor's code page as UTF-8: what the editor makes of them.
std::string FromEditorCodePage(const std::string& bytes);

}  // namespace quorvane::platform
