#pragma once
// The via setup dialog's controls as plain values, for the command line and
// for tests of the handlers: each change runs the form's handler at once, as
// the window system does for the real dialog.

#include <array>
#include <string>
#include <vector>

#include "viadefs/via_setup.h"

namespace quorvane::viadefs {

class PlainViaSetupView : public ViaSetupView {
 public:
  // Handlers run only once a form is attached.
  void Attach(ViaSetupForm& form) { form_ = &form; }

  std::string PrefixText() const override { return prefix_; }
  void SetPrefixText(const std::string& text) override;
  void SetNote(const std::string& text) override { note_ = text; }
  void SetSaveEnabled(bool enabled) override { saveEnabled_ = enabled; }
  std::string SizeText(int index) const override;
  void SetSizeText(int index, const std::string& text) override;
  bool ExcludeChecked() const override { return excludeChecked_; }
  void SetExcludeChecked(bool checked) override;
  void ClearList() override { list_.clear(); }
  void AddToList(const std::string& name) override { list_.push_back(name); }
  void SetWaitCursor(bool) override {}  // no pointer to change

  const std::string& note() const { return note_; }
  bool saveEnabled() const { return saveEnabled_; }
  const std::vector<std::string>& list() const { return list_; }

 private:
  ViaSetupForm* form_ = nullptr;
  // The controls' initial texts, as in the form.
  std::string note_;
  std::string prefix_ = "vp";
  std::array<std::string, kSizeBoxCount> sizes_ = {"0.4", "0.4", "0.4", "0.2"};
  bool excludeChecked_ = false;
  bool saveEnabled_ = true;
  std::vector<std::string> list_;
};

}  // namespace quorvane::viadefs
