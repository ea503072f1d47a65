#include "export/editor_state/editor_journal.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "host/failure.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace {

constexpr const char* kHeader = "quorvane editor journal 1";

// Identities are transport text (bus names, class ids): the file name carries
// a hash of it and the file the identity itself, which Read compares.
std::string FileNameOf(const std::string& editor) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : editor) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "editor-%016llx.journal", static_cast<unsigned long long>(hash));
  return name;
}

std::string Text(const JournalRecord& record) {
  std::ostringstream text;
  text << kHeader << '\n'
       << "owner " << record.owner.id << ' ' << record.owner.started << '\n'
       << "editor " << record.editor << '\n';
  if (record.unit) text << "unit " << *record.unit << '\n';
  if (record.locked) text << "locked\n";
  if (record.queued) text << "queued\n";
  if (record.reported) text << "reported\n";
  return text.str();
}

std::optional<JournalRecord> Parse(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return std::nullopt;
  JournalRecord record;
  bool owner = false;
  bool editor = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "owner") {
      owner = static_cast<bool>(words >> record.owner.id >> record.owner.started);
    } else if (word == "editor") {
      record.editor = line.size() > 7 ? line.substr(7) : std::string();
      editor = true;
    } else if (word == "unit") {
      std::int16_t unit = 0;
      if (words >> unit) record.unit = unit;
    } else if (word == "locked") {
      record.locked = true;
    } else if (word == "queued") {
      record.queued = true;
    } else if (word == "reported") {
      record.reported = true;
    }
  }
  if (!owner || !editor) return std::nullopt;
  return record;
}

Failure NotWritten(const std::string& path) {
  return Failure(err::kPathFileAccess, "Path/File access error: " + path);
}

void MakeFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(platform::PathFromUtf8(folder), ec);
}

// The whole text on the disk, or Failure 75 with nothing left half-written.
void WriteAll(std::FILE* file, const std::string& text, const std::string& path) {
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                  std::fflush(file) == 0 && platform::SyncFile(file);
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed) throw NotWritten(path);
}

// What kind of thing is at path, when it is not a plain file; looked at
// without following a link and before anything opens it, since opening a
// pipe would wait for a writer, deaf to the signals that should stop us.
std::optional<std::string> NotAPlainFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || status.type() == fs::file_type::not_found) return std::nullopt;
  switch (status.type()) {
    case fs::file_type::regular:
      return std::nullopt;
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::symlink:
      return "a link";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device";
    default:
      return "not a plain file";
  }
}

// A record is a few lines; anything much larger is not one of ours. Only a
// plain file is opened.
std::optional<std::string> ReadText(const std::string& path) {
  if (NotAPlainFile(platform::PathFromUtf8(path))) return std::nullopt;
  std::FILE* file = platform::OpenFile(path, "rb");
  if (!file) return std::nullopt;
  std::string text;
  char buffer[512];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < 64 * 1024) {
    text.append(buffer, n);
  }
  std::fclose(file);
  return text;
}

}  // namespace

EditorJournal::EditorJournal(std::string folder) : folder_(std::move(folder)) {}

std::string EditorJournal::PathOf(const std::string& editor) const {
  return platform::Utf8FromPath(platform::PathFromUtf8(folder_) / FileNameOf(editor));
}

std::optional<JournalRecord> EditorJournal::Read(const std::string& editor) const {
  const std::optional<std::string> text = ReadText(PathOf(editor));
  std::optional<JournalRecord> record = text ? Parse(*text) : std::nullopt;
  if (record && record->editor != editor) return std::nullopt;
  return record;
}

std::optional<std::string> EditorJournal::Unreadable(const std::string& editor) const {
  const std::string path = PathOf(editor);
  if (const std::optional<std::string> kind = NotAPlainFile(platform::PathFromUtf8(path))) {
    return kind;
  }
  std::error_code ec;
  if (!std::filesystem::exists(platform::PathFromUtf8(path), ec) || ec) return std::nullopt;
  const std::optional<std::string> text = ReadText(path);
  if (!text) return "it cannot be opened";
  if (text->empty()) return "it is empty";
  const std::optional<JournalRecord> record = Parse(*text);
  if (!record) return "it is not a record Quorvane wrote";
  if (record->editor != editor) return "it names another editor";
  return std::nullopt;
}

std::string EditorJournal::SetAside(const std::string& editor) {
  namespace fs = std::filesystem;
  const std::string path = PathOf(editor);
  // Beside the records under a name the journal never reads, never over an
  // earlier one: the user may want to look at each.
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".unreadable" + (n == 1 ? "" : "-" + std::to_string(n));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(platform::PathFromUtf8(aside), ec))) continue;
    fs::rename(platform::PathFromUtf8(path), platform::PathFromUtf8(aside), ec);
    if (ec) throw Failure(err::kPathFileAccess, "Path/File access error: " + path);
    return aside;
  }
  throw Failure(err::kPathFileAccess, "Path/File access error: " + path);
}

std::vector<JournalRecord> EditorJournal::All() const {
  std::vector<JournalRecord> records;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(platform::PathFromUtf8(folder_), ec)) {
    if (entry.path().extension() != ".journal") continue;
    const std::optional<std::string> text = ReadText(platform::Utf8FromPath(entry.path()));
    std::optional<JournalRecord> record = text ? Parse(*text) : std::nullopt;
    // Only a record in its own editor's file is one that Read and Clear reach.
    if (record && entry.path().filename() == FileNameOf(record->editor)) {
      records.push_back(std::move(*record));
    }
  }
  return records;
}

std::vector<JournalRecord> EditorJournal::OwnedBy(const platform::ProcessStamp& owner) const {
  std::vector<JournalRecord> owned;
  for (JournalRecord& record : All()) {
    if (record.owner == owner) owned.push_back(std::move(record));
  }
  return owned;
}

bool EditorJournal::Create(const JournalRecord& record) {
  MakeFolder(folder_);
  const std::string path = PathOf(record.editor);
  std::FILE* file = platform::OpenFile(path, "wbx");
  if (!file) {
    if (errno == EEXIST) return false;
    throw NotWritten(path);
  }
  try {
    WriteAll(file, Text(record), path);
  } catch (...) {
    Clear(record.editor);
    throw;
  }
  return true;
}

void EditorJournal::Write(const JournalRecord& record) {
  MakeFolder(folder_);
  const std::string path = PathOf(record.editor);
  // Beside it and renamed over it, so that a reader never meets half a record.
  // Readers come at any time (a run waiting for its helper to take a record
  // over reads it every few milliseconds), and on Windows each one holds
  // the rename off for as long as it has the file open.
  const std::string temporary = path + ".new";
  std::FILE* file = platform::OpenFile(temporary, "wb");
  if (!file) throw NotWritten(path);
  WriteAll(file, Text(record), temporary);
  if (!platform::MoveOver(temporary, path)) {
    platform::RemoveFile(temporary);
    throw NotWritten(path);
  }
}

void EditorJournal::Clear(const std::string& editor) noexcept {
  try {
    // A record left behind by a reader holding it open would have the
    // next run put the editor back a second time.
    platform::RemoveFile(PathOf(editor));
  } catch (...) {
  }
}

}  // namespace quorvane::exporting
