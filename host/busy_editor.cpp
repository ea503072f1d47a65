/*
 * Puts a waiting layer around an attached editor: each wrapper holds the client's object and
 * passes its members on through CallWhileBusy, so a busy refusal becomes a pause and another try.
 * The wrappers hand on one shared BusyWait as they go, from application to design to via
 * collection to via, so pauses and refusal counts belong to the whole attach. Reading many vias
 * takes another path: the client gets its own vias back and a plan adapter that waits and asks
 * again for each refused read by itself.
 */
#include "host/busy_editor.h"

#include <functional>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/via_reads.h"

namespace quorvane::host {
namespace {

using WaitPtr = std::shared_ptr<BusyWait>;

// Each wraps the object the client handed out and makes its members
// through the attach's one BusyWait.
class Patient {
 protected:
  explicit Patient(WaitPtr wait) : wait_(std::move(wait)) {}
  // The callable runs again after every busy refusal, so it must leave its captures usable: the
  // members below pass their arguments on by reference or copy and never move them into the call.
  template <typename F>
  auto Call(F&& call) {
    return CallWhileBusy(*wait_, std::forward<F>(call));
  }
  const WaitPtr& wait() const { return wait_; }

 private:
  WaitPtr wait_;
};

class BusyVia final : public Via, Patient {
 public:
  BusyVia(WaitPtr wait, std::shared_ptr<Via> inner)
      : Patient(std::move(wait)), inner_(std::move(inner)) {}
  const std::shared_ptr<Via>& inner() const { return inner_; }

  std::string Name() override {
    return Call([&] { return inner_->Name(); });
  }
  std::int32_t StartLayer() override {
    return Call([&] { return inner_->StartLayer(); });
  }
  std::int32_t EndLayer() override {
    return Call([&] { return inner_->EndLayer(); });
  }
  double DrillSize() override {
    return Call([&] { return inner_->DrillSize(); });
  }
  double PositionX() override {
    return Call([&] { return inner_->PositionX(); });
  }
  double PositionY() override {
    return Call([&] { return inner_->PositionY(); });
  }

 private:
  std::shared_ptr<Via> inner_;
};

// The plan of a reading as the client sees it: a refused read is waited
// out and asked again without the plan hearing of it; a wait that ends
// (the limit, a stop) is the read's failure, as the plan's own would be.
class PatientPlan final : public ViaReadPlan {
 public:
  PatientPlan(ViaReadPlan& plan, BusyWait& wait) : plan_(plan), wait_(wait) {}
  // However the reading ends, its calls wait no more.
  ~PatientPlan() override {
    // An entry left behind would keep BusyWait from starting a fresh busy time, and a later
    // reading that uses the same index would inherit the old start of refusals and reach the limit
    // early.
    for (const auto& [via, member] : asked_) wait_.Forget(via);
  }
  PatientPlan(const PatientPlan&) = delete;
  PatientPlan& operator=(const PatientPlan&) = delete;

  // A read waiting to be repeated comes before the plan's next step. If the read of via 7 was
  // refused, the next call for 7 returns the same member and the plan is not asked, so its own
  // progress for that via stays put.
  std::optional<ViaMember> Next(std::size_t i) override {
    if (const auto again = again_.find(i); again != again_.end()) {
      const ViaMember member = again->second;
      again_.erase(again);
      asked_[i] = member;
      return member;
    }
    std::optional<ViaMember> member = plan_.Next(i);
    if (member) {
      asked_[i] = *member;
    } else {
      // The plan has nothing to ask for this via now, so the destructor need not forget it.
      asked_.erase(i);
    }
    return member;
  }

  void Answered(std::size_t i, ViaValue value) override {
    // Ends the busy time before the plan hears the value, so a refusal after this one starts again
    // at the shortest pause.
    wait_.Answered(i);
    plan_.Answered(i, std::move(value));
  }

  bool Failed(std::size_t i, const Failure& failure) override {
    // A failure of any other kind shows that the editor took the call, so it ends the busy time
    // like an answer and goes to the plan unchanged.
    if (!failure.busy()) {
      wait_.Answered(i);
      return plan_.Failed(i, failure);
    }
    try {
      // Sleeps here, inside the client's callback, until the shared pause is over. A normal return
      // means ask again; a throw means the limit passed or the user stopped, and BusyWait has
      // already dropped the key.
      wait_.Refused(i, failure);
    } catch (...) {
      return plan_.Failed(i, CurrentFailure());
    }
    // Relies on Next having handed out a member for this via first; at() throws otherwise.
    again_[i] = asked_.at(i);
    return false;
  }

 private:
  ViaReadPlan& plan_;
  BusyWait& wait_;
  // The member each via was last asked, and the vias to ask it again.
  std::unordered_map<std::size_t, ViaMember> asked_;
  std::unordered_map<std::size_t, ViaMember> again_;
};

class BusyViaCollection final : public ViaCollection, Patient {
 public:
  BusyViaCollection(WaitPtr wait, std::shared_ptr<ViaCollection> inner)
      : Patient(std::move(wait)), inner_(std::move(inner)) {}

  std::int32_t Count() override {
    return Call([&] { return inner_->Count(); });
  }
  std::vector<std::shared_ptr<Via>> Items() override {
    std::vector<std::shared_ptr<Via>> items = Call([&] { return inner_->Items(); });
    for (std::shared_ptr<Via>& item : items) {
      // Null elements stay null and keep their place, so indexes match the client's list.
      if (item) item = std::make_shared<BusyVia>(wait(), std::move(item));
    }
    return items;
  }
  void ReadVias(const std::vector<std::shared_ptr<Via>>& items, ViaReadPlan& plan) override {
    // The client reads its own objects, which it may read better than one
    // call at a time.
    std::vector<std::shared_ptr<Via>> inner;
    inner.reserve(items.size());
    for (const std::shared_ptr<Via>& item : items) {
      // An item that is not one of these wrappers, or is null, goes through as it is. Order and
      // length are kept, since the plan knows each via only by its index.
      const auto* patient = dynamic_cast<const BusyVia*>(item.get());
      inner.push_back(patient ? patient->inner() : item);
    }
    PatientPlan patientPlan(plan, *wait());
    // Not made through Call: a retry there would restart the whole reading, while the plan adapter
    // repeats single reads.
    inner_->ReadVias(inner, patientPlan);
  }

 private:
  std::shared_ptr<ViaCollection> inner_;
};

class BusyDesign final : public Design, Patient {
 public:
  BusyDesign(WaitPtr wait, std::shared_ptr<Design> inner)
      : Patient(std::move(wait)), inner_(std::move(inner)) {}

  std::string FullName() override {
    return Call([&] { return inner_->FullName(); });
  }
  std::string Name() override {
    return Call([&] { return inner_->Name(); });
  }
  std::int32_t ElectricalLayerCount() override {
    return Call([&] { return inner_->ElectricalLayerCount(); });
  }
  std::int16_t unit() override {
    return Call([&] { return inner_->unit(); });
  }
  void setUnit(std::int16_t code) override {
    Call([&] { inner_->setUnit(code); });
  }
  std::shared_ptr<ViaCollection> Vias() override {
    std::shared_ptr<ViaCollection> vias = Call([&] { return inner_->Vias(); });
    // Null is passed on unwrapped, so callers such as ShowDesignSummary can still test for a
    // missing object.
    if (!vias) return vias;
    return std::make_shared<BusyViaCollection>(wait(), std::move(vias));
  }
  std::string LayerName(std::int16_t n) override {
    return Call([&] { return inner_->LayerName(n); });
  }
  void ExportASCII(const std::string& path, std::int16_t flags) override {
    Call([&] { inner_->ExportASCII(path, flags); });
  }
  void ImportNetList(const std::string& path) override {
    Call([&] { inner_->ImportNetList(path); });
  }

 private:
  std::shared_ptr<Design> inner_;
};

class BusyApplication final : public Application, Patient {
 public:
  BusyApplication(WaitPtr wait, std::shared_ptr<Application> inner)
      : Patient(std::move(wait)), inner_(std::move(inner)) {}
  std::shared_ptr<const BusyWait> busyWait() const { return wait(); }

  std::string Name() override {
    return Call([&] { return inner_->Name(); });
  }
  std::string GetConfigParamString(const std::string& section, const std::string& key,
                                   const std::string& fallback) override {
    return Call([&] { return inner_->GetConfigParamString(section, key, fallback); });
  }
  void lockserver() override {
    Call([&] { inner_->lockserver(); });
  }
  void unlockserver() override {
    Call([&] { inner_->unlockserver(); });
  }
  std::shared_ptr<Design> ActiveDocument() override {
    std::shared_ptr<Design> design = Call([&] { return inner_->ActiveDocument(); });
    if (!design) return design;
    return std::make_shared<BusyDesign>(wait(), std::move(design));
  }

  // Known without a call to the editor.
  std::string Identity() override { return inner_->Identity(); }
  // These forward explicitly because the base class has defaults that would otherwise answer in
  // the client's place: false here, and a callback dropped without being run.
  bool HasEnded(const std::string& identity) override { return inner_->HasEnded(identity); }
  bool KeepsQueuedCalls() const override { return inner_->KeepsQueuedCalls(); }
  void WhenQueuedCallsAnswered(std::function<void()> done) override {
    inner_->WhenQueuedCallsAnswered(std::move(done));
  }

 private:
  std::shared_ptr<Application> inner_;
};

}  // namespace

std::shared_ptr<Application> WaitWhileBusy(std::shared_ptr<Application> editor,
                                           std::chrono::milliseconds limit) {
  if (!editor) return editor;
  // Each wrapped editor gets a BusyWait of its own, so two attaches never share a pause.
  return std::make_shared<BusyApplication>(std::make_shared<BusyWait>(limit), std::move(editor));
}

std::shared_ptr<const BusyWait> BusyWaitOf(const std::shared_ptr<Application>& editor) {
  // The cast also yields null for a null editor. The returned pointer shares ownership, so the
  // counts stay readable after the editor is released.
  const auto* patient = dynamic_cast<const BusyApplication*>(editor.get());
  return patient ? patient->busyWait() : nullptr;
}

}  // namespace quorvane::host
