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

// A record is a few lines; anything much larger is not one of ours.
std::string ReadText(const std::string& path) {
  std::string text;
  std::FILE* file = platform::OpenFile(path, "rb");
  if (!file) return text;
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
  std::optional<JournalRecord> record = Parse(ReadText(PathOf(editor)));
  if (record && record->editor != editor) return std::nullopt;
  return record;
}

std::vector<JournalRecord> EditorJournal::All() const {
  std::vector<JournalRecord> records;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(platform::PathFromUtf8(folder_), ec)) {
    if (entry.path().extension() != ".journal") continue;
    std::optional<JournalRecord> record = Parse(ReadText(platform::Utf8FromPath(entry.path())));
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
  const std::string temporary = path + ".new";
  std::FILE* file = platform::OpenFile(temporary, "wb");
  if (!file) throw NotWritten(path);
  WriteAll(file, Text(record), temporary);
  std::error_code ec;
  std::filesystem::rename(platform::PathFromUtf8(temporary), platform::PathFromUtf8(path), ec);
  if (ec) {
    std::filesystem::remove(platform::PathFromUtf8(temporary), ec);
    throw NotWritten(path);
  }
}

void EditorJournal::Clear(const std::string& editor) noexcept {
  try {
    std::error_code ec;
    std::filesystem::remove(platform::PathFromUtf8(PathOf(editor)), ec);
  } catch (...) {
  }
}

}  // namespace quorvane::exporting
