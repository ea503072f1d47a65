#include "sim/com/automation_objects.h"

#include <array>
#include <utility>
#include <vector>

#include "host/failure.h"

namespace quorvane::sim::com {
namespace {

// DISPIDs of the members below; any fixed numbers serve, clients look them up.
enum : DISPID {
  kName = 1,
  kApplication,
  kGetConfigParamString,
  kLockserver,
  kUnlockserver,
  kActiveDocument,
  kFullName,
  kElectricalLayerCount,
  kUnit,
  kVias,
  kLayers,
  kExportASCII,
  kImportNetList,
  kCount,
  kStartLayer,
  kEndLayer,
  kDrillSize,
  kPositionX,
  kPositionY,
};

class LayerObject final : public DispatchObject {
 public:
  LayerObject(ServerState& state, std::string name)
      : DispatchObject(state, Role::kHandedOut), name_(std::move(name)) {}

 protected:
  std::span<const Member> Members() const override {
    static constexpr Member members[] = {{L"Name", kName}};
    return members;
  }
  void Call(DISPID, WORD flags, const Args& args, VARIANT* result) override {
    ExpectGet(flags);
    args.Expect(0);
    SetString(result, name_);
  }

 private:
  std::string name_;
};

class ViaObject final : public DispatchObject {
 public:
  ViaObject(ServerState& state, std::shared_ptr<host::Via> via)
      : DispatchObject(state, Role::kHandedOut), via_(std::move(via)) {}

 protected:
  std::span<const Member> Members() const override {
    static constexpr Member members[] = {{L"Name", kName},           {L"StartLayer", kStartLayer},
                                         {L"EndLayer", kEndLayer},   {L"DrillSize", kDrillSize},
                                         {L"PositionX", kPositionX}, {L"PositionY", kPositionY}};
    return members;
  }
  void Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override {
    ExpectGet(flags);
    args.Expect(0);
    switch (id) {
      case kName:
        return SetString(result, via_->Name());
      case kStartLayer:
        return SetInt32(result, via_->StartLayer());
      case kEndLayer:
        return SetInt32(result, via_->EndLayer());
      case kDrillSize:
        return SetDouble(result, via_->DrillSize());
      case kPositionX:
        return SetDouble(result, via_->PositionX());
      case kPositionY:
        return SetDouble(result, via_->PositionY());
    }
  }

 private:
  std::shared_ptr<host::Via> via_;
};

// One enumeration of a collection: the model's vias taken once, handed out
// as COM objects only as Next asks for them.
class ViaEnumerator final : public IEnumVARIANT {
 public:
  ViaEnumerator(ServerState& state,
                std::shared_ptr<const std::vector<std::shared_ptr<host::Via>>> vias,
                std::size_t position = 0)
      : state_(state), vias_(std::move(vias)), position_(position) {
    ++state_.liveObjects;
  }
  ~ViaEnumerator() { --state_.liveObjects; }
  ViaEnumerator(const ViaEnumerator&) = delete;
  ViaEnumerator& operator=(const ViaEnumerator&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumVARIANT)) {
      *out = static_cast<IEnumVARIANT*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
    ++state_.enumNexts;
    if (!out) return E_POINTER;
    if (wanted > 1 && !fetched) return E_POINTER;
    ULONG n = 0;
    try {
      for (; n < wanted && position_ < vias_->size(); ++n, ++position_) {
        ::VariantInit(&out[n]);
        SetObject(&out[n], new ViaObject(state_, (*vias_)[position_]));
      }
    } catch (...) {
      for (ULONG i = 0; i < n; ++i) ::VariantClear(&out[i]);
      if (fetched) *fetched = 0;
      return E_OUTOFMEMORY;
    }
    if (fetched) *fetched = n;
    return n == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const std::size_t left = vias_->size() - position_;
    position_ += std::min<std::size_t>(left, count);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = new ViaEnumerator(state_, vias_, position_);
    return S_OK;
  }

 private:
  ServerState& state_;
  std::shared_ptr<const std::vector<std::shared_ptr<host::Via>>> vias_;
  std::size_t position_;
  ULONG references_ = 1;
};

class ViaCollectionObject final : public DispatchObject {
 public:
  ViaCollectionObject(ServerState& state, std::shared_ptr<host::ViaCollection> vias)
      : DispatchObject(state, Role::kHandedOut), vias_(std::move(vias)) {}

 protected:
  std::span<const Member> Members() const override {
    static constexpr Member members[] = {{L"Count", kCount}, {L"_NewEnum", DISPID_NEWENUM}};
    return members;
  }
  void Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override {
    ExpectGet(flags);
    args.Expect(0);
    if (id == kCount) return SetInt32(result, vias_->Count());
    auto items = std::make_shared<const std::vector<std::shared_ptr<host::Via>>>(vias_->Items());
    IEnumVARIANT* e = new ViaEnumerator(state(), std::move(items));
    if (!result) {
      e->Release();
      return;
    }
    result->vt = VT_UNKNOWN;
    result->punkVal = e;
  }

 private:
  std::shared_ptr<host::ViaCollection> vias_;
};

class DesignObject final : public DispatchObject {
 public:
  DesignObject(ServerState& state, std::shared_ptr<host::Design> design)
      : DispatchObject(state, Role::kHandedOut), design_(std::move(design)) {}

 protected:
  std::span<const Member> Members() const override {
    static constexpr Member members[] = {{L"FullName", kFullName},
                                         {L"Name", kName},
                                         {L"ElectricalLayerCount", kElectricalLayerCount},
                                         {L"unit", kUnit},
                                         {L"Vias", kVias},
                                         {L"Layers", kLayers},
                                         {L"ExportASCII", kExportASCII},
                                         {L"ImportNetList", kImportNetList}};
    return members;
  }

  void Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override {
    if (id == kUnit && (flags & DISPATCH_PROPERTYPUT)) {
      VARIANT code;
      ::VariantInit(&code);
      const VARIANT& value = args.PutValue();
      if (FAILED(::VariantChangeType(&code, const_cast<VARIANT*>(&value), 0, VT_I2))) {
        throw BadCall{DISP_E_TYPEMISMATCH};
      }
      design_->setUnit(code.iVal);
      return;
    }
    ExpectGet(flags);
    switch (id) {
      case kFullName:
        args.Expect(0);
        return SetString(result, design_->FullName());
      case kName:
        args.Expect(0);
        return SetString(result, design_->Name());
      case kElectricalLayerCount:
        args.Expect(0);
        return SetInt32(result, design_->ElectricalLayerCount());
      case kUnit:
        args.Expect(0);
        return SetInt16(result, design_->unit());
      case kVias:
        args.Expect(0);
        return SetObject(result, new ViaCollectionObject(state(), design_->Vias()));
      case kLayers: {
        args.Expect(1);
        // The layer's name is read with the layer, so that the layer count's
        // check and any fault fire here, as the collection's lookup would.
        return SetObject(result, new LayerObject(state(), design_->LayerName(args.Int16(0))));
      }
      case kExportASCII:
        args.Expect(2);
        return design_->ExportASCII(args.String(0), args.Int16(1));
      case kImportNetList:
        args.Expect(1);
        return design_->ImportNetList(args.String(0));
    }
  }

 private:
  std::shared_ptr<host::Design> design_;
};

class ApplicationObject final : public DispatchObject {
 public:
  ApplicationObject(ServerState& state, host::Application& app)
      : DispatchObject(state, Role::kApplication), app_(app) {}

 protected:
  std::span<const Member> Members() const override {
    static constexpr Member members[] = {{L"Application", kApplication},
                                         {L"Name", kName},
                                         {L"GetConfigParamString", kGetConfigParamString},
                                         {L"lockserver", kLockserver},
                                         {L"unlockserver", kUnlockserver},
                                         {L"ActiveDocument", kActiveDocument}};
    return members;
  }

  void Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override {
    ExpectGet(flags);
    switch (id) {
      case kApplication:
        args.Expect(0);
        AddRef();
        return SetObject(result, this);
      case kName:
        args.Expect(0);
        return SetString(result, app_.Name());
      case kGetConfigParamString:
        args.Expect(3);
        return SetString(result,
                         app_.GetConfigParamString(args.String(0), args.String(1), args.String(2)));
      case kLockserver:
        args.Expect(0);
        return app_.lockserver();
      case kUnlockserver:
        args.Expect(0);
        return app_.unlockserver();
      case kActiveDocument:
        args.Expect(0);
        return SetObject(result, new DesignObject(state(), app_.ActiveDocument()));
    }
  }

 private:
  host::Application& app_;
};

}  // namespace

IDispatch* MakeApplicationObject(ServerState& state, host::Application& app) {
  return new ApplicationObject(state, app);
}

}  // namespace quorvane::sim::com
