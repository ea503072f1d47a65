#include "export/start_up_inputs.h"

#include "export/check_settings.h"
#include "export/drill_format_setting.h"
#include "settings/keys.h"
#include "settings/settings.h"

namespace quorvane::exporting {
namespace {

constexpr const char* kDefaultPrefix = "PVias";

std::string StartUpPrefix(const Services& services) {
  const std::string stored = settings::GetpaSetting(services, settings::keys::kFNprefix);
  if (!stored.empty()) return stored;
  bool absent = false;
  try {
    absent = !services.store.Read(settings::keys::kFNprefix).has_value();
  } catch (...) {
    // GetpaSetting has reported the store already.
  }
  if (absent) settings::SavepaSetting(services, settings::keys::kFNprefix, kDefaultPrefix);
  return kDefaultPrefix;
}

class InputsTarget : public StartUpTarget {
 public:
  explicit InputsTarget(RunInputs& inputs) : inputs_(inputs) {}
  void SetExportFolder(const std::string& text) override { inputs_.exportFolder = text; }
  void SetPrefix(const std::string& text) override { inputs_.prefix = text; }
  void SetSizeLimit(const std::string& text) override { inputs_.sizeLimit = text; }
  void SizeLimitUnread(const std::string&) override { inputs_.storeSizeLimit = false; }
  void SetPartialOnly(bool partialOnly) override { inputs_.partialOnly = partialOnly; }
  void SetOffsets(const std::string& x, const std::string& y) override {
    inputs_.offsetX = x;
    inputs_.offsetY = y;
  }
  void SetAttributes(bool attributes) override { inputs_.attributes = attributes; }
  void SetDrillFormat(const DrillFormat& format) override { inputs_.format = format; }
  void SetCheckLimits(const std::string& minHoleSpacing, const std::string& maxStack) override {
    inputs_.minHoleSpacing = minHoleSpacing;
    inputs_.maxStack = maxStack;
  }

 private:
  RunInputs& inputs_;
};

}  // namespace

void FillStartUpInputs(host::Application& app, const Services& services, StartUpTarget& target) {
  target.SetExportFolder(HostFolderText(app));
  target.SetPrefix(StartUpPrefix(services));
  const bool partialOnly = settings::GetpaSettingBool(services, settings::keys::kPartialonly);
  bool limitUnread = false;
  const std::string limit = services.locale.FromDouble(
      settings::GetpaSettingDbl(services, settings::keys::kPartialmaxsize, limitUnread));
  target.SetSizeLimit(limit);
  if (limitUnread) target.SizeLimitUnread(limit);
  target.SetPartialOnly(partialOnly);
  target.SetOffsets("0", "0");
  target.SetAttributes(settings::GetpaSettingBool(services, settings::keys::kX2attributes));
  target.SetDrillFormat(ReadStoredDrillFormat(services));
  const CheckLimits limits = StoredCheckLimits(services);
  target.SetCheckLimits(MinHoleSpacingText(services.locale, limits.minHoleSpacing),
                        MaxStackText(limits.maxStack));
}

void FillStartUpInputs(host::Application& app, const Services& services, RunInputs& inputs) {
  InputsTarget target(inputs);
  FillStartUpInputs(app, services, target);
}

}  // namespace quorvane::exporting
