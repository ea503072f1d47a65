#include "host/design_summary.h"
#include "host/failure.h"

namespace quorvane::host {

namespace {
constexpr const char* kCrLf = "\r\n";
}

void ShowDesignSummary(HostState& host, std::int32_t& viaCount, SummaryView& view) {
  if (!host.LayoutSession) throw Failure::ObjectMissing();
  std::shared_ptr<Design> design = host.LayoutSession->ActiveDocument();
  if (!design) throw Failure::ObjectMissing();

  host.CurrentLayerCount = ToInt16(static_cast<std::int64_t>(design->ElectricalLayerCount()));
  std::shared_ptr<ViaCollection> vias = design->Vias();
  if (!vias) throw Failure::ObjectMissing();
  viaCount = vias->Count();

  // Every member below is read afresh, as the editor is asked each time the
  // caption names it; the order of reads is what a counting editor sees.
  if (design->ElectricalLayerCount() < 3) {
    view.SetRunEnabled(false);
    view.SetStatusCaption("Connected to " + design->Name() + kCrLf +
                          "Partial vias not possible due to electrical layer count = " +
                          std::to_string(host.CurrentLayerCount) + ".");
  } else if (viaCount == 0) {
    view.SetRunEnabled(false);
    view.SetStatusCaption("Connected to " + design->Name() + kCrLf + "No vias detected.");
  } else {
    view.SetRunEnabled(true);
    const std::string name = design->Name();
    const std::string layers = std::to_string(design->ElectricalLayerCount());
    view.SetStatusCaption("Connected to " + name + kCrLf + layers + " electrical layers" + kCrLf +
                          kCrLf + "Total " + std::to_string(vias->Count()) + " vias.");
  }
}

}  // namespace quorvane::host
