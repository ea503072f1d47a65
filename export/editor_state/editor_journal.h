#pragma once
// What a run has changed in the editor and not yet put back, kept in a small
// per-user file for each editor, so that whatever happens to the process that
// changed it (killed, frozen out, logged out), the next one to attach to that
// editor can put it back as it was found.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_stamp.h"

namespace quorvane::exporting {

struct JournalRecord {
  // The process answerable for putting the editor back: the run, or the
  // helper it handed over to. While it runs, nobody else touches the editor.
  platform::ProcessStamp owner;
  std::string editor;                // the editor's identity on its transport
  std::optional<std::int16_t> unit;  // the unit it had before the switch
  bool locked = false;               // lockserver was sent and not yet undone
  // The unlock and the unit restore were sent but not answered: they wait in
  // the editor's queue behind a call it never answered.
  bool queued = false;
  // The run itself told the user what it could not put back: whoever puts
  // it back later must not say that the run ended abruptly.
  bool reported = false;
};

class EditorJournal {
 public:
  // folder: where the records live; made when the first record is written.
  explicit EditorJournal(std::string folder);

  // nullopt when the editor has no record (or one that cannot be read, which
  // is no record anyone could act on). Only a plain file is ever opened: a
  // pipe, a device or a link in a record's place is not a record.
  std::optional<JournalRecord> Read(const std::string& editor) const;
  // Why the editor's record is there but is none that Read can give (a
  // folder, a pipe, a link, an empty file, text Quorvane did not write);
  // nullopt when it is readable or absent. Such a file would stop every run
  // from making its record, for good.
  std::optional<std::string> Unreadable(const std::string& editor) const;
  // Moves the editor's record aside, out of the journal's way but kept for
  // the user, and returns where it went. Throws Failure 75.
  std::string SetAside(const std::string& editor);
  // A new record, made only when the editor has none: false when one exists.
  // Throws Failure 75 when the file cannot be made.
  bool Create(const JournalRecord& record);
  // Replaces the editor's record whole. Throws Failure 75.
  void Write(const JournalRecord& record);
  // Removes the editor's record; nothing when there is none.
  void Clear(const std::string& editor) noexcept;

  // The records a process owns, of every editor.
  std::vector<JournalRecord> OwnedBy(const platform::ProcessStamp& owner) const;
  // Every record there is, of every editor.
  std::vector<JournalRecord> All() const;

  // The file of an editor's record, for tests and the helper's arguments.
  std::string PathOf(const std::string& editor) const;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace quorvane::exporting
