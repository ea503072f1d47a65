#include "export/layer_pairs.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "export/run_end.h"
#include "host/failure.h"
#include "host/session.h"

namespace quorvane::exporting {
namespace {

// What the one reading of a via's layer span gave: exactly the reads the
// per-pair test makes, StartLayer first and EndLayer only when some level of
// the design lies above StartLayer.
struct SpanReading {
  std::int32_t start = 0;
  std::int32_t end = 0;
  bool endRead = false;
  std::optional<Failure> failure;
};

SpanReading ReadSpan(host::Via& via, double topLevel) {
  SpanReading r;
  try {
    r.start = via.StartLayer();
  } catch (...) {
    r.failure = CurrentFailure();
    return r;
  }
  if (!(r.start < topLevel)) return r;
  try {
    r.end = via.EndLayer();
    r.endRead = true;
  } catch (...) {
    r.failure = CurrentFailure();
  }
  return r;
}

bool Crosses(const SpanReading& r, double level) {
  return !r.failure && r.endRead && IsLayer(r.start, r.end, level);
}

std::string IsLayerReport(const Failure& f) { return ErrorText(f) + " in function 'IsLayer'."; }

double PairLevel(std::int32_t k) { return k + 1.5; }

// The highest pair index whose level lies below EndLayer.
std::int32_t LastPairOf(const SpanReading& r, std::int32_t last) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(last, std::int64_t{r.end} - 2));
}

struct ViaReading {
  SpanReading span;
  bool inSomePair = false;
  ViaHit hit;
};

}  // namespace

bool IsLayer(std::int32_t startLayer, std::int32_t endLayer, double level) {
  return startLayer < level && endLayer > level;
}

std::int16_t IsLayer(host::Via& via, double level, Messages& messages) {
  try {
    if (via.StartLayer() < level && via.EndLayer() > level) return host::kTrue;
    return host::kFalse;
  } catch (...) {
    messages.Show(IsLayerReport(CurrentFailure()));
    return host::kFalse;
  }
}

std::string ProgressCaption(std::int32_t k, std::int32_t last) {
  return "Processing " + std::to_string(k) + " of " + std::to_string(last) + ".";
}

std::string UnreadViasText(std::size_t unread, std::size_t total) {
  return std::to_string(unread) + " of " + std::to_string(total) +
         " vias could not be read. No drill files were written.";
}

std::vector<LayerPair> BuildLayerPairs(host::Design& design, double offsetX, double offsetY,
                                       const ReadObserver& observer) {
  const std::int16_t n = ToInt16(static_cast<std::int64_t>(design.ElectricalLayerCount()));
  if (n < 2) {
    throw Failure(err::kSubscript,
                  "Electrical layer count " + std::to_string(n) + " leaves no layer pair");
  }
  const std::shared_ptr<host::ViaCollection> vias = design.Vias();
  if (!vias) throw Failure::ObjectMissing();

  const std::int16_t last = static_cast<std::int16_t>(n - 2);
  std::vector<LayerPair> pairs(static_cast<std::size_t>(last) + 1);
  for (std::int16_t i = 0; i <= last; ++i) {
    const std::int16_t first = static_cast<std::int16_t>(i + 1);
    const std::int16_t second = static_cast<std::int16_t>(i + 2);
    pairs[i].Label = std::to_string(first) + "-" + std::to_string(second) + ":  (" +
                     design.LayerName(first) + " --- " + design.LayerName(second) + " )";
  }

  auto show = [&](std::int32_t k) {
    if (observer.caption) observer.caption(ProgressCaption(k, last));
  };

  // One pass over the vias, under the first pair's caption.
  show(0);
  const std::vector<std::shared_ptr<host::Via>> items = vias->Items();
  const std::int32_t total = static_cast<std::int32_t>(
      std::min<std::size_t>(items.size(), std::numeric_limits<std::int32_t>::max()));
  const double topLevel = PairLevel(last);
  std::vector<ViaReading> readings(items.size());
  std::optional<std::string> firstReport;
  std::size_t unread = 0;
  for (std::size_t v = 0; v < items.size(); ++v) {
    if (observer.stop && observer.stop()) throw RunStopped{};
    host::Via& via = *items[v];
    ViaReading& r = readings[v];
    std::optional<Failure> failure;
    std::string report;
    r.span = ReadSpan(via, topLevel);
    if (r.span.failure) {
      failure = r.span.failure;
      report = IsLayerReport(*failure);
    } else {
      for (std::int32_t k = 0; k <= last && !r.inSomePair; ++k) {
        r.inSomePair = Crosses(r.span, PairLevel(k));
      }
      if (r.inSomePair) {
        try {
          r.hit.X = via.PositionX() + offsetX;
          r.hit.Y = via.PositionY() + offsetY;
          r.hit.DrillSize = via.DrillSize();
          r.hit.Name = via.Name();
          r.hit.StartLayer = ToInt16(static_cast<std::int64_t>(r.span.start));
          r.hit.EndLayer = ToInt16(static_cast<std::int64_t>(r.span.end));
        } catch (...) {
          failure = CurrentFailure();
          report = ErrorText(*failure) + " in function 'BuildLayerPairs'.";
          r.inSomePair = false;
        }
      }
    }
    if (failure) {
      if (!firstReport) firstReport = report;
      if (failure->number() == err::kServerUnavailable) {
        // Every later read would fail the same way; they are not tried.
        unread += items.size() - v;
        break;
      }
      ++unread;
      continue;
    }
    if (observer.progress) observer.progress(static_cast<std::int32_t>(v) + 1, total);
  }
  if (firstReport) throw RunReported{{*firstReport, UnreadViasText(unread, items.size())}};

  for (std::int32_t k = 0; k <= last; ++k) {
    if (k > 0) show(k);
    LayerPair& pair = pairs[k];
    const double level = PairLevel(k);
    std::size_t count = 0;
    for (const ViaReading& r : readings) count += r.inSomePair && Crosses(r.span, level);
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw Failure::Overflow();
    }
    pair.Hits.reserve(count);
    for (ViaReading& r : readings) {
      if (!r.inSomePair || !Crosses(r.span, level)) continue;
      // A via's pairs are consecutive; its last one takes the reading itself.
      if (k == LastPairOf(r.span, last)) {
        pair.Hits.push_back(std::move(r.hit));
      } else {
        pair.Hits.push_back(r.hit);
      }
    }
    pair.HitCount = static_cast<std::int32_t>(count);
  }
  return pairs;
}

}  // namespace quorvane::exporting
