#pragma once
// One partial via definition for every span of electrical layers that a via
// may connect, named from a prefix and the two layer numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/session.h"
#include "platform/services.h"

namespace quorvane::viadefs {

struct ViaDef {
  std::string Name;   // prefix + start + "-" + end, e.g. "vp1-2"
  std::string Drill;  // "." as decimal separator; empty until a save fills it
  std::int16_t StartLayer = 0;
  std::int16_t EndLayer = 0;  // always greater than StartLayer
  std::string StartPad;
  std::string InnerPad;
  std::string EndPad;
};

// The definition table of the open via setup dialog.
struct ViaTable {
  std::vector<ViaDef> Defs;
  // Entries of Defs after the last successful generation; 0: nothing to save.
  std::int16_t DefCount = 0;
  // Mirror of the dialog's "Exclude Top To Bottom" check box.
  std::int16_t ExcludeTopToBottom = host::kFalse;
  // The prefix the names of Defs were made from.
  std::string Prefix;
};

// The three controls of the dialog that the span routines touch.
class SpanView {
 public:
  virtual ~SpanView() = default;
  virtual std::string PrefixText() const = 0;
  // Runs the prefix box's change handler at once when the text changes, as
  // setting a box from code does in the window system.
  virtual void SetPrefixText(const std::string& text) = 0;
  virtual void SetNote(const std::string& text) = 0;
  virtual void SetSaveEnabled(bool enabled) = 0;
};

// Also the message of a save that finds no editor.
inline constexpr const char* kNoConnectionNote =
    "Could not connect to Layout. Please check and retry.";
inline constexpr const char* kTooFewLayersNote =
    "Current layer count < 3. Partial vias not possible. Please check and retry.";
inline constexpr const char* kDefaultPrefix = "vp";

// Refreshes host.CurrentLayerCount from the open design and writes the note;
// true when partial vias are possible. Enables or disables saving only once
// connected. Catches nothing: a failing editor call reaches the caller.
bool CheckLayerCount(host::HostState& host, SpanView& view, std::string& note);

// CheckLayerCount, then the note into the view and saving enabled exactly when
// it succeeded. A failure is reported ("... in function 'ReadL'.") and leaves
// the note, the save button and CurrentLayerCount as they were.
void ReadL(host::HostState& host, SpanView& view, const Services& services, std::string& note);

// Why names from prefix would not survive the editor's import, as the
// message to show; nullopt for a usable prefix. The editor reads a via line
// as words split at blanks and takes a line starting with "*" for a section
// mark ("*END*" ends the file), so such a prefix would import nothing or
// break the import. The editor reads the file in the system's code page on
// Windows: a letter that code page lacks would reach it as another name.
std::optional<std::string> PrefixRefusal(const std::string& prefix);

// Fills an empty prefix box with "vp", then rebuilds the table from the prefix,
// the exclusion and host.CurrentLayerCount. False, with the table untouched,
// below three layers or on a failure (reported "... in function 'GenVias'.").
bool GenVias(ViaTable& table, const host::HostState& host, SpanView& view,
             const Services& services);

}  // namespace quorvane::viadefs
