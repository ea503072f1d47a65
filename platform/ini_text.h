#pragma once
// One value of an INI file's section, read and written as the text the file
// holds. QSettings reads an unquoted "," as a list ("partialmaxsize=0,2" is
// the list 0 and 2, whose text is empty) and an unquoted ";" as the start of
// a comment, and on its next save writes every other key back in its own
// form ("FNprefix=PV,ias" becomes "PV, ias"). A hand-edited settings file is
// the user's: each value here is the whole text after "=", and a save
// changes the one line of its key and no other byte of the file.

#include <optional>
#include <string>

namespace quorvane::platform {

// The value of key in [section] of an INI file's text: everything after the
// first "=" with the blanks around it dropped. A part in double quotes keeps
// its blanks, "," and ";" as they are; the escapes QSettings writes (\\, \",
// \t, \n, \r, \xHHHH, ...) stand for their characters, and a leading "@@"
// for "@", so that what QSettings stored reads back as it was. The first line
// of the key counts. nullopt when the section or the key is absent.
std::optional<std::string> IniValue(const std::string& text, const std::string& section,
                                    const std::string& key);

// The file's text with key set to value in [section]: the key's first line
// replaced, or a new line at the end of the section, or a new section at the
// end of the file. Every other line stays as it was; a byte-order mark is
// dropped and line ends become "\n". The value is written so that IniValue
// (and QSettings) read it back exactly.
std::string WithIniValue(const std::string& text, const std::string& section,
                         const std::string& key, const std::string& value);

// The value as WithIniValue writes it after "=".
std::string IniValueText(const std::string& value);

}  // namespace quorvane::platform
