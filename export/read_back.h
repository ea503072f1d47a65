#pragma once
// The design export read-back: before a run reads any via, the editor writes
// the open design as an ASCII file into the scratch folder and that file is
// read back to its end, as proof that the editor can export the design.

#include <cstdint>
#include <string>
#include <vector>

#include "host/session.h"
#include "platform/services.h"

namespace quorvane::exporting {

inline constexpr const char* kTempExportName = "$$$tmpvias.asc";

// scratchFolder ends in the platform's separator. Whatever the name holds
// (a file, a link) is removed first. True when the export call
// returned and its file was read to its end with at least one line; every
// failure is reported here, in one message.
bool ReadViaTypes(host::HostState& host, const std::string& scratchFolder,
                  const Services& services);

// Reads a text file of 8-bit characters line by line. A line ends at CR, CR LF
// or a lone LF (the editor writes CR LF, Linux tools write LF); a terminator at
// the very end adds no empty line. On false (missing, unreadable) lines and
// count are left untouched. Shows nothing.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::int32_t& count);

}  // namespace quorvane::exporting
