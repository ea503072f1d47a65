#include "viadefs/via_setup.h"

#include "host/failure.h"
#include "settings/keys.h"
#include "settings/settings.h"
#include "viadefs/via_file.h"

namespace quorvane::viadefs {
namespace {

constexpr const char* kSizeKeys[kSizeBoxCount] = {
    settings::keys::kStartsize, settings::keys::kInnersize, settings::keys::kEndsize,
    settings::keys::kDrillsize};

constexpr const char* kNotANumber[kSizeBoxCount] = {
    "Could not recognize a numeric value for top size pad. Please check and retry.",
    "Could not recognize a numeric value for inner size pad. Please check and retry.",
    "Could not recognize a numeric value for end size pad. Please check and retry.",
    "Could not recognize a numeric value for drill size Please check and retry.",
};

double& SizeField(ViaSetupState& state, int index) {
  switch (index) {
    case kStartSizeBox:
      return state.StartSize;
    case kInnerSizeBox:
      return state.InnerSize;
    case kEndSizeBox:
      return state.EndSize;
    default:
      return state.DrillSize;
  }
}

bool Loading(const ViaSetupForm& form) { return form.state.IsLoading != host::kFalse; }

// Clears the loading flag however the load sequence ends.
class LoadingScope {
 public:
  explicit LoadingScope(ViaSetupState& state) : state_(state) { state_.IsLoading = host::kTrue; }
  ~LoadingScope() { state_.IsLoading = host::kFalse; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  ViaSetupState& state_;
};

// The wait cursor for as long as the scope lasts, however it is left.
class WaitCursor {
 public:
  explicit WaitCursor(ViaSetupView& view) : view_(view) { view_.SetWaitCursor(true); }
  ~WaitCursor() { view_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  ViaSetupView& view_;
};

}  // namespace

bool ReadTextBoxNumber(const LocaleNumbers& locale, const std::string& text, double& value) {
  const std::string separator = locale.DecimalSeparator();
  std::string localized;
  for (char c : text) {
    if (c == '.') {
      localized += separator;
    } else {
      localized += c;
    }
  }
  const std::optional<double> number = locale.ToDouble(localized);
  if (!number) return false;
  value = *number;
  return true;
}

bool IsViaSize(double value) {
  return value == 0 || (value >= kSmallestViaSize && value <= kLargestViaSize);
}

void FillViaList(ViaSetupForm& form) {
  form.view.ClearList();
  for (std::int16_t j = 0; j < form.state.table.DefCount; ++j) {
    form.view.AddToList(form.state.table.Defs[static_cast<std::size_t>(j)].Name);
  }
}

void LoadViaSetup(ViaSetupForm& form) {
  LoadingScope loading(form.state);
  try {
    ReadL(form.host, form.view, form.services, form.state.note);
    form.state.table.DefCount = 0;
    for (int i = 0; i < kSizeBoxCount; ++i) {
      const double stored = settings::GetpaSettingDbl(form.services, kSizeKeys[i]);
      form.view.SetSizeText(i, form.services.locale.FromDouble(stored));
    }
    form.view.SetPrefixText(settings::GetpaSetting(form.services, settings::keys::kPrefix));
    const bool exclude =
        settings::GetpaSettingBool(form.services, settings::keys::kExcludetoptobottom);
    form.state.table.ExcludeTopToBottom = exclude ? host::kTrue : host::kFalse;
    form.view.SetExcludeChecked(exclude);
    if (GenVias(form.state.table, form.host, form.view, form.services)) FillViaList(form);
  } catch (...) {
    form.services.messages.Show(ErrorText(CurrentFailure()) + ".");
  }
}

void PrefixChanged(ViaSetupForm& form) {
  if (Loading(form)) return;
  settings::SavepaSetting(form.services, settings::keys::kPrefix, form.view.PrefixText());
  form.state.prefixUnstored = false;
}

void PrefixForSave(ViaSetupForm& form, const std::string& prefix) {
  {
    LoadingScope unstored(form.state);
    form.view.SetPrefixText(prefix);
  }
  form.state.prefixUnstored = true;
}

void SizeChanged(ViaSetupForm& form, int index) {
  if (Loading(form)) return;
  if (index < 0 || index >= kSizeBoxCount) return;
  double value = 0;
  if (!ReadTextBoxNumber(form.services.locale, form.view.SizeText(index), value)) return;
  if (!IsViaSize(value)) return;
  SizeField(form.state, index) = value;
  settings::SavepaSettingDbl(form.services, kSizeKeys[index], value);
}

void ExcludeTopToBottomClicked(ViaSetupForm& form) {
  const bool checked = form.view.ExcludeChecked();
  // The mirror follows the box in every case, also while loading.
  form.state.table.ExcludeTopToBottom = checked ? host::kTrue : host::kFalse;
  if (Loading(form)) return;
  try {
    settings::SavepaSettingBool(form.services, settings::keys::kExcludetoptobottom, checked);
  } catch (...) {
    form.services.messages.Show(ErrorText(CurrentFailure()) + ".");
  }
}

void Regenerate(ViaSetupForm& form) {
  form.state.table.Defs.clear();
  form.state.table.DefCount = 0;
  form.view.ClearList();
  ReadL(form.host, form.view, form.services, form.state.note);
  GenVias(form.state.table, form.host, form.view, form.services);
  FillViaList(form);
}

bool SaveToLayout(ViaSetupForm& form) {
  ViaSetupState& state = form.state;
  if (state.table.DefCount == 0) {
    form.services.messages.Show("No vias?");
    return false;
  }
  if (const std::optional<std::string> refusal = PrefixRefusal(state.table.Prefix)) {
    form.services.messages.Show(*refusal);
    return false;
  }
  if (state.prefixUnstored) {
    settings::SavepaSetting(form.services, settings::keys::kPrefix, state.table.Prefix);
    state.prefixUnstored = false;
  }
  for (int i = 0; i < kSizeBoxCount; ++i) {
    double value = 0;
    if (!ReadTextBoxNumber(form.services.locale, form.view.SizeText(i), value) ||
        !IsViaSize(value)) {
      form.services.messages.Show(kNotANumber[i]);
      return false;
    }
    SizeField(state, i) = value;
  }
  const LocaleNumbers& locale = form.services.locale;
  const std::string start = ViaSizeText(locale, state.StartSize);
  const std::string inner = ViaSizeText(locale, state.InnerSize);
  const std::string end = ViaSizeText(locale, state.EndSize);
  const std::string drill = ViaSizeText(locale, state.DrillSize);
  for (ViaDef& def : state.table.Defs) {
    def.StartPad = start;
    def.InnerPad = inner;
    def.EndPad = end;
    def.Drill = drill;
  }
  WaitCursor wait(form.view);
  return WriteViasToLayout(form.host, state.table.Defs, form.scratchFolder, form.services);
}

}  // namespace quorvane::viadefs
