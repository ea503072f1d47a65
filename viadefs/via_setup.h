#pragma once
// The via setup dialog without its widgets: its state and its handlers. The Qt
// dialog and the command line drive the same handlers through a ViaSetupView,
// so both load, store and save alike.

#include <cstdint>
#include <string>

#include "host/session.h"
#include "platform/services.h"
#include "viadefs/via_spans.h"

namespace quorvane::viadefs {

// The indexed group of size boxes, txbTop(0) to txbTop(3).
inline constexpr int kStartSizeBox = 0;
inline constexpr int kInnerSizeBox = 1;
inline constexpr int kEndSizeBox = 2;
inline constexpr int kDrillSizeBox = 3;
inline constexpr int kSizeBoxCount = 4;

// The dialog's controls as its handlers see them. Every setter runs the
// matching handler at once when the value changes, as the window system does
// for a change made from code; setting the same value again runs nothing.
class ViaSetupView : public SpanView {
 public:
  virtual std::string SizeText(int index) const = 0;
  virtual void SetSizeText(int index, const std::string& text) = 0;
  virtual bool ExcludeChecked() const = 0;
  // The check box is set the way the settings set every check box.
  virtual void SetExcludeChecked(bool checked) = 0;
  virtual void ClearList() = 0;
  virtual void AddToList(const std::string& name) = 0;
  // Over the dialog while the editor imports the definitions; the import of a
  // large design takes a while and holds the thread.
  virtual void SetWaitCursor(bool wait) = 0;
};

struct ViaSetupState {
  ViaTable table;
  // While set, the change and click handlers store no settings.
  std::int16_t IsLoading = host::kFalse;
  // The values last read from the size boxes, by a valid edit or by a save.
  double StartSize = 0;
  double InnerSize = 0;
  double EndSize = 0;
  double DrillSize = 0;
  // ReadL's note, as last shown.
  std::string note;
  // The prefix box holds a prefix PrefixForSave put there, not yet stored.
  bool prefixUnstored = false;
};

// One loaded dialog: what every handler works with.
struct ViaSetupForm {
  ViaSetupView& view;
  host::HostState& host;
  Services services;
  std::string scratchFolder;  // ends in the separator
  ViaSetupState state;
};

// The box text as a number of the user's locale, "." accepted as the decimal
// separator too; value is left alone when the text is not a number.
bool ReadTextBoxNumber(const LocaleNumbers& locale, const std::string& text, double& value);

// The sizes a via line takes, in millimetres: 0 (no pad, no drill) or from
// kSmallestViaSize to kLargestViaSize. Within them a size is plain decimal
// text in the via file (the general format turns to "1E-05" below 0.0001),
// and nothing a board can hold lies outside; a negative size is no size.
inline constexpr double kSmallestViaSize = 0.0001;
inline constexpr double kLargestViaSize = 1000;
bool IsViaSize(double value);

void FillViaList(ViaSetupForm& form);

// The load sequence. A failure ends it at that step and is reported as
// "Error <n> <description>."; the handlers store again afterwards.
void LoadViaSetup(ViaSetupForm& form);

void PrefixChanged(ViaSetupForm& form);
// A prefix given for the next save (the command line's): into the box
// without storing it; SaveToLayout stores it once it has found the names
// made from it usable. Stored at once, a prefix the save refuses would come
// back with every later load and be refused again.
void PrefixForSave(ViaSetupForm& form, const std::string& prefix);
// txbTop(index) changed; an index outside 0 to 3 is ignored, and so is a
// text that is no via size.
void SizeChanged(ViaSetupForm& form, int index);
// Reports a failing store as "Error <n> <description>.".
void ExcludeTopToBottomClicked(ViaSetupForm& form);

// "Regenerate" up to the main window's refresh, which the dialog runs itself.
void Regenerate(ViaSetupForm& form);

// "Save to Layout": sizes from the boxes as they are now, names and spans from
// the last generation. true when the design imported them; every refusal
// and failure has been shown by then.
bool SaveToLayout(ViaSetupForm& form);

}  // namespace quorvane::viadefs
