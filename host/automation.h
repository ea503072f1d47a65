#pragma once
// The editor's automation interface, exactly the operations the system uses.
// Every member may throw quorvane::Failure (no editor, editor gone, no open
// design, member refused); a failure the editor sends keeps its own number
// and text. One member read is one round trip to the editor.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::host {

class ViaReadPlan;

class Via {
 public:
  virtual ~Via() = default;
  virtual std::string Name() = 0;
  virtual std::int32_t StartLayer() = 0;
  virtual std::int32_t EndLayer() = 0;
  virtual double DrillSize() = 0;
  virtual double PositionX() = 0;
  virtual double PositionY() = 0;
};

class ViaCollection {
 public:
  virtual ~ViaCollection() = default;
  virtual std::int32_t Count() = 0;
  // Enumeration in the editor's order; one call hands over every element.
  virtual std::vector<std::shared_ptr<Via>> Items() = 0;
  // Reads items (handed out by Items of this collection) as plan asks
  // (host/via_reads.h). One call at a time unless the client can do better.
  virtual void ReadVias(const std::vector<std::shared_ptr<Via>>& items, ViaReadPlan& plan);
};

class Design {
 public:
  virtual ~Design() = default;
  virtual std::string FullName() = 0;
  virtual std::string Name() = 0;
  virtual std::int32_t ElectricalLayerCount() = 0;
  virtual std::int16_t unit() = 0;
  virtual void setUnit(std::int16_t code) = 0;
  virtual std::shared_ptr<ViaCollection> Vias() = 0;
  // Layers(n).Name; n counts electrical layers from 1.
  virtual std::string LayerName(std::int16_t n) = 0;
  virtual void ExportASCII(const std::string& path, std::int16_t flags) = 0;
  virtual void ImportNetList(const std::string& path) = 0;
};

// The attached object: the application, which is also its own `Application`.
class Application {
 public:
  virtual ~Application() = default;
  virtual std::string Name() = 0;
  virtual std::string GetConfigParamString(const std::string& section, const std::string& key,
                                           const std::string& fallback) = 0;
  virtual void lockserver() = 0;
  virtual void unlockserver() = 0;
  virtual std::shared_ptr<Design> ActiveDocument() = 0;

  // Which running editor this is on its transport: the same for every attach
  // to it, different for any other editor (a restarted one too). Known
  // without a call to the editor, so a frozen one has it as well; "" when
  // the transport cannot tell editors apart.
  virtual std::string Identity() { return std::string(); }
  // True only when the transport proves that the editor an identity of an
  // earlier attach named has ended for good, so that nothing recorded of it
  // can ever be put back; false while it runs, and whenever the transport
  // cannot tell (another bus, a name that can be taken again).
  virtual bool HasEnded(const std::string& identity) {
    (void)identity;
    return false;
  }
  // True when the unlock and unit restore that a broken session still sends
  // reach the editor even after this process has ended (the bus daemon holds
  // them); false when they end with the process.
  virtual bool KeepsQueuedCalls() const { return false; }
  // Runs done once, after every unlock and unit restore that this attach's
  // broken session still sent has been answered, each without a failure;
  // never when one failed or nothing was sent that way, nor when the
  // transport cannot tell. It may run on another thread, or from the event
  // loop, some time later.
  virtual void WhenQueuedCallsAnswered(std::function<void()> done) { (void)done; }
};

// Unit codes of the design's `unit` member.
namespace units {
inline constexpr std::int16_t kMils = 2;
inline constexpr std::int16_t kInches = 3;
inline constexpr std::int16_t kMillimetres = 4;
}  // namespace units

inline constexpr const char* kProgId = "PowerPCB.application";

}  // namespace quorvane::host
