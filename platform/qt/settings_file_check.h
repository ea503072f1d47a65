#pragma once
// Whether a settings file is one we may read and rewrite. QSettings reads
// almost anything as keys and, on the next save, writes back only the keys
// it understood, so a file that is not a settings file (random bytes, a line
// that is no key, a link to some other file) must be recognised first and
// then left alone. Plain C++.

#include <optional>
#include <string>

namespace quorvane::platform {

// Why the file at path is not a settings file, as a short text such as
// "line 3" or "Permission denied"; nullopt for a well-formed file and for a
// file that does not exist yet (it is created on the first save).
std::optional<std::string> SettingsFileProblem(const std::string& path);

// The user's notice for such a file, naming it with the home folder as "~".
std::string SettingsFileNotice(const std::string& path, const std::string& problem);

// path with a leading home folder shown as "~".
std::string ShownPath(const std::string& path);

}  // namespace quorvane::platform
