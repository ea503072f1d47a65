#pragma once
// Putting a finished text on the disk under its name in one step: the text
// goes to a temporary file beside the target, which then takes the target's
// place. A failure leaves whatever the name held before, never part of the
// new text.

#include <string>

namespace quorvane::exporting {

// Throws quorvane::Failure: 76 "Path not found" when the folder is missing,
// 70 "Permission denied" when an existing file of that name is read-only or
// not ours to write (checked first, since the replacing rename would
// otherwise go past it), and the matching file error for anything else.
void ReplaceFileContents(const std::string& path, const std::string& contents);

}  // namespace quorvane::exporting
