#pragma once
// Text as the report's three outputs need it. Names come from the editor and
// may hold anything; every output must stay well formed whatever they hold.

#include <string>

namespace quorvane::exporting {

// Valid UTF-8: every byte sequence that is not becomes U+FFFD, and so does
// every control character but tab (XML 1.0 cannot carry them, and a line
// break would split a line of the text report).
std::string CleanText(const std::string& text);

// CleanText, then & < > " ' as entities.
std::string XmlText(const std::string& text);

// CleanText as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

// One word of the text report: as it is when it is not empty and holds no
// blank, tab, quote of either kind, backslash or '#'; otherwise in double
// quotes with " and \ escaped by a backslash, which shell-style word
// splitting (Python's shlex.split) reads back.
std::string ReportWord(const std::string& text);

}  // namespace quorvane::exporting
