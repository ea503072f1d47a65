#pragma once
// The generated definitions handed to the editor: written as the via section
// of an ASCII design file in the scratch folder, then imported by the editor.

#include <string>
#include <vector>

#include "host/session.h"
#include "platform/services.h"
#include "viadefs/via_spans.h"

namespace quorvane::viadefs {

inline constexpr const char* kViaFileName = "$$$viadef.asc";

// A size as the file holds it: the locale's number text (15 significant
// digits, no grouping) with every "," made ".", whatever the user's locale.
std::string ViaSizeText(const LocaleNumbers& locale, double value);

// The whole file, every line ending in CR LF.
std::string ViaFileText(const std::vector<ViaDef>& defs);

// Removes an existing regular file at path, read-only or not, and a link of
// that name whatever it points at (its target stays untouched); folders are
// left alone. True when nothing failed, whether or not a file was there.
// Shows nothing.
bool DeleteFileIfPresent(const std::string& path);

// Writes scratchFolder + "$$$viadef.asc" (scratchFolder ends in the separator)
// and has the open design import it. Reports every failure itself and shows
// nothing on success; the file stays in place. true once the design has
// imported the file.
bool WriteViasToLayout(host::HostState& host, const std::vector<ViaDef>& defs,
                       const std::string& scratchFolder, const Services& services);

}  // namespace quorvane::viadefs
