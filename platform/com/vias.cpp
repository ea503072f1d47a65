#include "platform/com/vias.h"

#include <oleauto.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/via_reads.h"
#include "platform/com/handle.h"
#include "platform/com/via_reads.h"

namespace quorvane::platform::com {
namespace {

// One enumeration of the collection, read forward a batch at a time. Used
// from the caller's thread; every call to the editor goes through the session.
class ViaCursor {
 public:
  ViaCursor(SessionPtr session, IEnumVARIANT* enumerator)
      : session_(std::move(session)), enumerator_(enumerator) {}
  ~ViaCursor() {
    ReleaseBatch();
    session_->Release(enumerator_);
  }
  ViaCursor(const ViaCursor&) = delete;
  ViaCursor& operator=(const ViaCursor&) = delete;

  Session& session() const { return *session_; }

  // Reads items (this enumeration's vias, in order) through the session's
  // pool a batch of proxies at a time, each batch given back through the
  // pool while the next is read. A batch that cannot be fetched is via i's
  // failure, as it is when its members are read in turn.
  void ReadInFlight(const std::vector<std::shared_ptr<host::Via>>& items, host::ViaReadPlan& plan) {
    InFlightReads reads(*session_, plan);
    std::size_t i = 0;
    while (i < items.size()) {
      if (i < start_ || i >= start_ + batch_.size()) {
        reads.Release(std::move(batch_));
        batch_.clear();
        try {
          Fetch(i);
        } catch (...) {
          if (!plan.Next(i)) {
            ++i;
            continue;
          }
          if (plan.Failed(i, CurrentFailure())) return;
          // Via i is fetched again: a plan that took the failure as the
          // via's end has nothing more to ask of it, one that waits for a
          // busy editor asks the same again.
          continue;
        }
      }
      // The enumeration ended before Count: the rest read as out of range.
      if (i >= start_ + batch_.size()) return host::ReadViasInTurn(items, plan, i);
      const std::size_t end = std::min(items.size(), start_ + batch_.size());
      const std::vector<IDispatch*> slice(
          batch_.begin() + static_cast<std::ptrdiff_t>(i - start_),
          batch_.begin() + static_cast<std::ptrdiff_t>(end - start_));
      if (!reads.ReadBatch(slice, i)) return;
      i = end;
    }
    reads.Release(std::move(batch_));
    batch_.clear();
    reads.Finish();
  }

  // The proxy of via i, valid until another batch is fetched.
  IDispatch* At(std::size_t i) {
    if (i < start_ || i >= start_ + batch_.size()) Fetch(i);
    if (i - start_ >= batch_.size()) throw Failure(err::kSubscript, "Subscript out of range");
    return batch_[i - start_];
  }

 private:
  void ReleaseBatch() {
    for (IDispatch* via : batch_) session_->Release(via);
    batch_.clear();
  }

  // Moves the enumerator to i (forward by Skip, or back by Reset first) and
  // takes the batch that starts there.
  void Fetch(std::size_t i) {
    ReleaseBatch();
    const bool reset = i < position_;
    const ULONG skip = static_cast<ULONG>(reset ? i : i - position_);
    IEnumVARIANT* e = enumerator_;
    batch_ = session_->Run(session_->timeouts().ordinary, [e, reset, skip](DispIdCache&) {
      if (reset) {
        if (const HRESULT hr = e->Reset(); FAILED(hr)) throw Translate(hr, nullptr);
      }
      if (skip > 0) {
        if (const HRESULT hr = e->Skip(skip); FAILED(hr)) throw Translate(hr, nullptr);
      }
      std::array<Variant, kViaBatch> fetched;
      VARIANT raw[kViaBatch];
      for (VARIANT& v : raw) ::VariantInit(&v);
      ULONG got = 0;
      const HRESULT hr = e->Next(kViaBatch, raw, &got);
      // Owned before anything can throw, so each element is cleared once.
      for (ULONG k = 0; k < got && k < kViaBatch; ++k) *fetched[k].get() = raw[k];
      if (FAILED(hr)) throw Translate(hr, nullptr);
      std::vector<IDispatch*> out;
      out.reserve(got);
      try {
        for (ULONG k = 0; k < got; ++k) out.push_back(TakeObject(*fetched[k]));
      } catch (...) {
        for (IDispatch* via : out) via->Release();
        throw;
      }
      return out;
    });
    start_ = i;
    position_ = i + batch_.size();
  }

  SessionPtr session_;
  IEnumVARIANT* enumerator_;
  std::size_t start_ = 0;     // index of batch_[0]
  std::size_t position_ = 0;  // where the enumerator stands
  std::vector<IDispatch*> batch_;
};

class ComVia final : public host::Via {
 public:
  ComVia(std::shared_ptr<ViaCursor> cursor, std::size_t index)
      : cursor_(std::move(cursor)), index_(index) {}
  ViaCursor* cursor() const { return cursor_.get(); }
  std::size_t index() const { return index_; }

  std::string Name() override { return Read<std::string>("Name", AsString); }
  std::int32_t StartLayer() override { return Read<std::int32_t>("StartLayer", AsInt32); }
  std::int32_t EndLayer() override { return Read<std::int32_t>("EndLayer", AsInt32); }
  double DrillSize() override { return Read<double>("DrillSize", AsDouble); }
  double PositionX() override { return Read<double>("PositionX", AsDouble); }
  double PositionY() override { return Read<double>("PositionY", AsDouble); }

 private:
  template <typename T, typename Convert>
  T Read(const char* name, Convert convert) {
    Session& session = cursor_->session();
    return ReadMember(session, cursor_->At(index_), Kind::Via, name, session.timeouts().ordinary,
                      convert);
  }

  std::shared_ptr<ViaCursor> cursor_;
  std::size_t index_;
};

class ComViaCollection final : public host::ViaCollection, Handle {
 public:
  ComViaCollection(SessionPtr session, IDispatch* vias)
      : Handle(std::move(session), vias, Kind::ViaCollection) {}

  std::int32_t Count() override { return Read("Count", ordinary(), AsInt32); }

  void ReadVias(const std::vector<std::shared_ptr<host::Via>>& items,
                host::ViaReadPlan& plan) override {
    if (session()->readsInFlight() <= 1 || session()->broken()) {
      return host::ReadViasInTurn(items, plan);
    }
    ViaCursor* cursor = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto* via = dynamic_cast<const ComVia*>(items[i].get());
      if (!via || via->index() != i || (cursor && via->cursor() != cursor)) {
        return host::ReadViasInTurn(items, plan);
      }
      cursor = via->cursor();
    }
    if (cursor) cursor->ReadInFlight(items, plan);
  }

  std::vector<std::shared_ptr<host::Via>> Items() override {
    // How many light objects to make; the enumerator may still end sooner,
    // and a via past its end then reads as out of range.
    const std::int32_t count = Count();
    auto cursor = std::make_shared<ViaCursor>(session(), Enumerate());
    std::vector<std::shared_ptr<host::Via>> items;
    items.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
      items.push_back(std::make_shared<ComVia>(cursor, static_cast<std::size_t>(i)));
    }
    return items;
  }

 private:
  IEnumVARIANT* Enumerate() {
    IDispatch* object = Object();
    return session()->Run(ordinary(), [object](DispIdCache&) {
      Variant result;
      // _NewEnum has its fixed DISPID in every collection; no lookup needed.
      Invoke(*object, DISPID_NEWENUM, kGet, {}, result.get());
      const VARIANT* v = &*result;
      if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
      IUnknown* unknown = v->vt == VT_UNKNOWN                                 ? v->punkVal
                          : v->vt == VT_DISPATCH                              ? v->pdispVal
                          : v->vt == (VT_BYREF | VT_UNKNOWN) && v->ppunkVal   ? *v->ppunkVal
                          : v->vt == (VT_BYREF | VT_DISPATCH) && v->ppdispVal ? *v->ppdispVal
                                                                              : nullptr;
      if (!unknown) throw Failure::TypeMismatch();
      IEnumVARIANT* e = nullptr;
      const HRESULT hr = unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e));
      if (FAILED(hr)) throw Translate(hr, nullptr);
      return e;
    });
  }
};

}  // namespace

std::shared_ptr<host::ViaCollection> MakeViaCollection(std::shared_ptr<Session> session,
                                                       IDispatch* vias) {
  try {
    return std::make_shared<ComViaCollection>(session, vias);
  } catch (...) {
    session->Release(vias);
    throw;
  }
}

}  // namespace quorvane::platform::com
