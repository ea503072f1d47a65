#include "export/read_back.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "host/call_wait.h"
#include "host/failure.h"
#include "platform/file_access.h"

namespace quorvane::exporting {

bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::int32_t& count) {
  try {
    std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
    if (!in) return false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;

    std::vector<std::string> read;
    std::string line;
    bool open = false;  // characters seen since the last terminator
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\r' || c == '\n') {
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        read.push_back(std::move(line));
        line.clear();
        open = false;
      } else {
        line += c;
        open = true;
      }
    }
    if (open) read.push_back(std::move(line));
    if (read.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      return false;
    }
    count = static_cast<std::int32_t>(read.size());
    lines = std::move(read);
    return true;
  } catch (...) {
    return false;
  }
}

bool ReadViaTypes(host::HostState& host, const std::string& scratchFolder,
                  const Services& services) {
  const std::string path = scratchFolder + kTempExportName;
  // Removed, never truncated: a link planted under this name goes, and the
  // file it points to is not the editor's to overwrite.
  std::error_code removal;
  std::filesystem::remove(platform::PathFromUtf8(path), removal);
  if (removal) {
    services.messages.Show(platform::UnusableFileText(path));
    return false;
  }
  try {
    if (!host.LayoutSession) throw Failure::ObjectMissing();
    std::shared_ptr<host::Design> design = host.LayoutSession->ActiveDocument();
    if (!design) throw Failure::ObjectMissing();
    design->ExportASCII(path, 32);
  } catch (...) {
    // Given up on because the run is to stop: the run says "Cancelled.".
    if (host::CallGivenUp()) return false;
    const Failure failure = CurrentFailure();
    const std::string file = IsFileFailure(failure) ? " (" + path + ")" : std::string();
    services.messages.Show(ErrorText(failure) + file + " in function 'ReadViaTypes'.");
    return false;
  }

  std::vector<std::string> lines;
  std::int32_t count = 0;
  // An export without a single line is no design, whatever the editor said:
  // it counts as a file that could not be read.
  if (!ReadLines(path, lines, count) || count == 0) {
    services.messages.Show("Could not read PADS ascii file '" + path + "'.");
    return false;
  }
  return true;
}

}  // namespace quorvane::exporting
