#include "viadefs/via_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "host/failure.h"
#include "platform/editor_text.h"
#include "platform/file_access.h"
#include "platform/number_text.h"

namespace quorvane::viadefs {
namespace {

namespace fs = std::filesystem;

Failure FileFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Failure(err::kPathNotFound, "Path not found");
    default:
      if (platform::IsDiskFullError(error)) return Failure(err::kDiskFull, "Disk full");
      return Failure(err::kPathFileAccess, "Path/File access error");
  }
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Creates the file, which must not exist (a link planted since the removal
// is refused rather than followed), and writes all of text; a short write or
// a failing close (where a full disk often shows first) is a failure too.
void WriteWholeFile(const std::string& path, const std::string& text) {
  std::unique_ptr<std::FILE, FileCloser> file(platform::OpenFile(path, "wbx"));
  if (!file) throw FileFailure(errno);
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) throw FileFailure(errno);
  if (std::fclose(file.release()) != 0) throw FileFailure(errno);
}

// True when the nearest part of path that exists is a file, not a folder.
// Linux says "not a folder" for a name below a file; Windows says "not
// found", as for a name in a folder that is missing. Looked at here, both
// mean the same: a lookup that cannot tell, not an absent file.
bool UnderAFile(const fs::path& path) {
  for (fs::path part = path.parent_path(); !part.empty() && part != part.root_path();
       part = part.parent_path()) {
    std::error_code ec;
    const fs::file_status status = fs::status(part, ec);
    if (fs::exists(status)) return !fs::is_directory(status);
    if (part == part.parent_path()) break;
  }
  return false;
}

void AppendLine(std::string& text, const std::string& line) {
  text += line;
  text += "\r\n";
}

}  // namespace

std::string ViaSizeText(const LocaleNumbers& locale, double value) {
  return platform::WithDecimalPoint(locale.FromDouble(value), locale.DecimalSeparator());
}

std::string ViaFileText(const std::vector<ViaDef>& defs) {
  std::string text;
  AppendLine(text, "!PADS-POWERPCB-V9.0-METRIC! DESIGN DATABASE ASCII FILE 1.0");
  AppendLine(text, "*VIA*  ITEMS");
  AppendLine(text, "");
  for (const ViaDef& def : defs) {
    AppendLine(text, def.Name + " " + def.Drill + " 3 " + std::to_string(def.StartLayer) + " " +
                         std::to_string(def.EndLayer));
    AppendLine(text, "-2 " + def.StartPad + " R");
    AppendLine(text, "-1 " + def.InnerPad + " R");
    AppendLine(text, "0 " + def.EndPad + " R");
    AppendLine(text, "");
  }
  AppendLine(text, "");
  AppendLine(text, "*END*     OF ASCII OUTPUT FILE");
  return text;
}

bool DeleteFileIfPresent(const std::string& text) {
  const fs::path path = platform::PathFromUtf8(text);
  std::error_code ec;
  // A link goes whatever it points at, a dangling one too: left in place,
  // the write after this would create or overwrite its target.
  const fs::file_status own = fs::symlink_status(path, ec);
  if (!ec && fs::is_symlink(own)) {
    fs::remove(path, ec);
    return !ec;
  }
  const fs::file_status status = fs::status(path, ec);
  // Only "no such entry" means absent; a lookup that cannot tell (a parent
  // that is not a folder, a link loop, no search right) is a failed step.
  if (ec) return ec == std::errc::no_such_file_or_directory && !UnderAFile(path);
  if (!fs::is_regular_file(status)) return true;

  // Linux knows no hidden or system marks; "normal" is an owner-writable file.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec) return false;
  fs::remove(path, ec);
  return !ec;
}

bool WriteViasToLayout(host::HostState& host, const std::vector<ViaDef>& defs,
                       const std::string& scratchFolder, const Services& services) {
  const std::string path = scratchFolder + kViaFileName;
  try {
    if (!host::ConnectToLayout(host.LayoutSession, host.attach)) {
      services.messages.Show(kNoConnectionNote);
      return false;
    }
    if (!DeleteFileIfPresent(path)) {
      services.messages.Show(platform::UnusableFileText(path));
      return false;
    }
    // The editor reads the file in the system's code page on Windows; the
    // prefix was refused before if that code page lacks one of its letters.
    WriteWholeFile(path, platform::ToEditorCodePage(ViaFileText(defs)));
    host.LayoutSession->ActiveDocument()->ImportNetList(path);
    return true;
  } catch (...) {
    // A failure of the file, in our write or in the editor's read, names it;
    // the editor's other failures are about the design, not the file.
    const Failure failure = CurrentFailure();
    const std::string file = IsFileFailure(failure) ? " (" + path + ")" : std::string();
    services.messages.Show(ErrorText(failure) + file + " in function 'WriteViasToLayout'.");
    return false;
  }
}

}  // namespace quorvane::viadefs
