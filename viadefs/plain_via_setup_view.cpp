#include "viadefs/plain_via_setup_view.h"

namespace quorvane::viadefs {

void PlainViaSetupView::SetPrefixText(const std::string& text) {
  if (text == prefix_) return;
  prefix_ = text;
  if (form_) PrefixChanged(*form_);
}

std::string PlainViaSetupView::SizeText(int index) const {
  if (index < 0 || index >= kSizeBoxCount) return {};
  return sizes_[static_cast<std::size_t>(index)];
}

void PlainViaSetupView::SetSizeText(int index, const std::string& text) {
  if (index < 0 || index >= kSizeBoxCount) return;
  std::string& box = sizes_[static_cast<std::size_t>(index)];
  if (text == box) return;
  box = text;
  if (form_) SizeChanged(*form_, index);
}

void PlainViaSetupView::SetExcludeChecked(bool checked) {
  if (checked == excludeChecked_) return;
  excludeChecked_ = checked;
  if (form_) ExcludeTopToBottomClicked(*form_);
}

}  // namespace quorvane::viadefs
