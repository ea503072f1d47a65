#include "export/layer_pairs.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "export/run_end.h"
#include "host/failure.h"
#include "host/session.h"
#include "host/via_reads.h"

namespace quorvane::exporting {
namespace {

using host::ViaMember;

double PairLevel(std::int32_t k) { return k + 1.5; }

std::string IsLayerReport(const Failure& f) { return ErrorText(f) + " in function 'IsLayer'."; }

// One via as the reading leaves it: its span (EndLayer only when some level
// of the design lies above StartLayer, as the per-pair test reads it) and,
// for a via in some pair, its hit.
struct ViaReading {
  enum class State : std::uint8_t { kWaiting, kReading, kRead, kUnread };
  std::int32_t start = 0;
  std::int32_t end = 0;
  bool endRead = false;
  bool inSomePair = false;
  State state = State::kWaiting;
  ViaMember asked = ViaMember::kStartLayer;
  ViaHit hit;
};

bool Crosses(const ViaReading& r, double level) {
  return r.state == ViaReading::State::kRead && r.endRead && IsLayer(r.start, r.end, level);
}

// The highest pair index whose level lies below EndLayer.
std::int32_t LastPairOf(const ViaReading& r, std::int32_t last) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(last, std::int64_t{r.end} - 2));
}

// What to ask of each via and what its answers mean. The client may answer
// the vias in any order; what comes out depends on the editor's order alone:
// the failure reported is the earliest via's, progress counts the vias read
// from the first on, and the hits go into the table by position.
class PairsReading final : public host::ViaReadPlan {
 public:
  PairsReading(std::size_t count, std::int16_t last, double offsetX, double offsetY,
               const ReadObserver& observer)
      : readings_(count),
        last_(last),
        topLevel_(PairLevel(last)),
        offsetX_(offsetX),
        offsetY_(offsetY),
        observer_(observer),
        total_(static_cast<std::int32_t>(
            std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()))) {}

  std::optional<ViaMember> Next(std::size_t i) override {
    ViaReading& r = readings_[i];
    if (r.state == ViaReading::State::kWaiting) {
      // After a unit check that failed no via is started; those not read
      // by now count as unread.
      if (abandoned_) return std::nullopt;
      if (observer_.stop && observer_.stop()) throw RunStopped{};
      r.asked = ViaMember::kStartLayer;
      if (!UnitStillRight(i)) return std::nullopt;
      r.state = ViaReading::State::kReading;
    }
    if (r.state != ViaReading::State::kReading) return std::nullopt;
    return r.asked;
  }

  void Answered(std::size_t i, host::ViaValue value) override {
    ViaReading& r = readings_[i];
    switch (r.asked) {
      case ViaMember::kStartLayer:
        r.start = value.layer;
        if (!(r.start < topLevel_)) return Finish(i, ViaReading::State::kRead);
        r.asked = ViaMember::kEndLayer;
        return;
      case ViaMember::kEndLayer:
        r.end = value.layer;
        r.endRead = true;
        for (std::int32_t k = 0; k <= last_ && !r.inSomePair; ++k) {
          r.inSomePair = IsLayer(r.start, r.end, PairLevel(k));
        }
        if (!r.inSomePair) return Finish(i, ViaReading::State::kRead);
        r.asked = ViaMember::kPositionX;
        return;
      case ViaMember::kPositionX:
        r.hit.X = value.number + offsetX_;
        r.asked = ViaMember::kPositionY;
        return;
      case ViaMember::kPositionY:
        r.hit.Y = value.number + offsetY_;
        r.asked = ViaMember::kDrillSize;
        return;
      case ViaMember::kDrillSize:
        r.hit.DrillSize = value.number;
        r.asked = ViaMember::kName;
        return;
      case ViaMember::kName:
        r.hit.Name = Intern(std::move(value.text));
        try {
          r.hit.StartLayer = ToInt16(static_cast<std::int64_t>(r.start));
          r.hit.EndLayer = ToInt16(static_cast<std::int64_t>(r.end));
        } catch (...) {
          Failed(i, CurrentFailure());
          return;
        }
        return Finish(i, ViaReading::State::kRead);
    }
  }

  bool Failed(std::size_t i, const Failure& failure) override {
    ViaReading& r = readings_[i];
    // A wait for a busy editor that ran out is the run's one message: every
    // later read would wait for the same editor as long.
    if (failure.busy() && !busy_) busy_ = failure;
    const bool span = r.asked == ViaMember::kStartLayer || r.asked == ViaMember::kEndLayer;
    if (!firstReport_ || i < firstVia_) {
      firstVia_ = i;
      firstReport_ =
          span ? IsLayerReport(failure) : ErrorText(failure) + " in function 'BuildLayerPairs'.";
    }
    r.inSomePair = false;
    r.hit = ViaHit{};
    Finish(i, ViaReading::State::kUnread);
    // A gone or frozen editor fails every later read the same way; none is
    // tried, and the vias not read by now count as unread.
    return failure.number() == err::kServerUnavailable || failure.busy();
  }

  // Between via reads, so that the answer lies in the editor's order among
  // them: a unit that differs at any check spoils every position around it.
  bool UnitStillRight(std::size_t i) {
    if (!observer_.unitChanged) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastUnitCheck_ < kUnitCheckInterval) return true;
    lastUnitCheck_ = now;
    bool changed = false;
    try {
      changed = observer_.unitChanged();
    } catch (...) {
      // A unit that cannot be read vouches for nothing read after it.
      Failed(i, CurrentFailure());
      abandoned_ = true;
      return false;
    }
    if (changed) throw RunReported{{kUnitChangedText}};
    return true;
  }

  // Throws the reports when some via was not read.
  void Check() const {
    if (read_ == readings_.size()) return;
    if (busy_) throw *busy_;
    if (!firstReport_) {
      throw Failure(err::kInvalidCall, "The reading of the vias ended before the last via");
    }
    throw RunReported{{*firstReport_, UnreadViasText(readings_.size() - read_, readings_.size())}};
  }

  std::vector<ViaReading>& readings() { return readings_; }

 private:
  HitName Intern(std::string text) {
    auto [it, added] = names_.try_emplace(std::move(text));
    if (added) it->second = std::make_shared<const std::string>(it->first);
    return HitName(it->second);
  }

  void Finish(std::size_t i, ViaReading::State state) {
    readings_[i].state = state;
    if (state == ViaReading::State::kRead) ++read_;
    while (shown_ < readings_.size() && readings_[shown_].state != ViaReading::State::kWaiting &&
           readings_[shown_].state != ViaReading::State::kReading) {
      const bool read = readings_[shown_].state == ViaReading::State::kRead;
      ++shown_;
      if (read && observer_.progress) {
        observer_.progress(static_cast<std::int32_t>(std::min<std::size_t>(shown_, total_)),
                           total_);
      }
    }
  }

  std::vector<ViaReading> readings_;
  std::int16_t last_;
  double topLevel_;
  double offsetX_;
  double offsetY_;
  const ReadObserver& observer_;
  std::int32_t total_;
  std::size_t read_ = 0;
  std::size_t shown_ = 0;  // vias finished from the first on
  std::size_t firstVia_ = 0;
  std::optional<std::string> firstReport_;
  std::optional<Failure> busy_;
  std::chrono::steady_clock::time_point lastUnitCheck_ = std::chrono::steady_clock::now();
  bool abandoned_ = false;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> names_;
};

}  // namespace

const ViaHit& ToolHit(const LayerPair& pair, const DrillTool& tool, std::size_t k) {
  if (k >= tool.Hits.size() || tool.Hits[k] >= pair.Hits.size()) {
    throw Failure(err::kSubscript, "Subscript out of range");
  }
  return pair.Hits[tool.Hits[k]];
}

bool IsLayer(std::int32_t startLayer, std::int32_t endLayer, double level) {
  return startLayer < level && endLayer > level;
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
  std::vector<ViaReading> readings;
  {
    std::vector<std::shared_ptr<host::Via>> items = vias->Items();
    PairsReading reading(items.size(), last, offsetX, offsetY, observer);
    vias->ReadVias(items, reading);
    reading.Check();
    readings = std::move(reading.readings());
  }

  for (std::int32_t k = 0; k <= last; ++k) {
    if (k > 0) show(k);
    LayerPair& pair = pairs[k];
    const double level = PairLevel(k);
    std::size_t count = 0;
    for (const ViaReading& r : readings) count += r.inSomePair && Crosses(r, level);
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw Failure::Overflow();
    }
    pair.Hits.reserve(count);
    for (ViaReading& r : readings) {
      if (!r.inSomePair || !Crosses(r, level)) continue;
      // A via's pairs are consecutive; its last one takes the reading itself.
      if (k == LastPairOf(r, last)) {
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
