#include "platform/com/editor.h"

#include <objbase.h>
#include <oleauto.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "platform/com/dispatch.h"
#include "platform/com/failure.h"
#include "platform/com/handle.h"
#include "platform/com/text.h"
#include "platform/com/vias.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

using namespace com;

class ComDesign final : public host::Design, Handle {
 public:
  ComDesign(SessionPtr session, IDispatch* design)
      : Handle(std::move(session), design, Kind::Design) {}

  std::string FullName() override { return Read("FullName", ordinary(), AsString); }
  std::string Name() override { return Read("Name", ordinary(), AsString); }
  std::int32_t ElectricalLayerCount() override {
    return Read("ElectricalLayerCount", ordinary(), AsInt32);
  }
  std::int16_t unit() override { return Read("unit", ordinary(), AsInt16); }
  void setUnit(std::int16_t code) override { PutRestoring("unit", ordinary(), Short(code)); }

  std::shared_ptr<host::ViaCollection> Vias() override {
    return MakeViaCollection(session(), Read("Vias", ordinary(), TakeObject));
  }

  std::string LayerName(std::int16_t n) override {
    IDispatch* design = Object();
    return session()->Run(ordinary(), [design, n](DispIdCache& ids) {
      Variant layerResult;
      const std::vector<Arg> index = MakeArgs({Short(n)});
      Invoke(*design, ids.Find(*design, Kind::Design, "Layers"), kGet, index, layerResult.get());
      const ComPtr<IDispatch> layer = ToDispatch(*layerResult);
      if (!layer) throw Failure::ObjectMissing();
      Variant name;
      Invoke(*layer.get(), ids.Find(*layer.get(), Kind::Layer, "Name"), kGet, {}, name.get());
      return ToString(*name);
    });
  }

  void ExportASCII(const std::string& path, std::int16_t flags) override {
    CallMethod("ExportASCII", files(), {Text(path), Short(flags)});
  }
  void ImportNetList(const std::string& path) override {
    CallMethod("ImportNetList", files(), {Text(path)});
  }
};

class ComApplication final : public host::Application, Handle {
 public:
  ComApplication(SessionPtr session, IDispatch* app)
      : Handle(std::move(session), app, Kind::Application) {}

  std::string Name() override { return Read("Name", liveness(), AsString); }
  std::string GetConfigParamString(const std::string& section, const std::string& key,
                                   const std::string& fallback) override {
    return Read("GetConfigParamString", ordinary(), AsString,
                {Text(section), Text(key), Text(fallback)});
  }
  void lockserver() override { CallMethod("lockserver", ordinary()); }
  void unlockserver() override { CallRestoring("unlockserver", ordinary()); }

  std::shared_ptr<host::Design> ActiveDocument() override {
    IDispatch* design = Read("ActiveDocument", ordinary(), TakeObject);
    try {
      return std::make_shared<ComDesign>(session(), design);
    } catch (...) {
      session()->Release(design);
      throw;
    }
  }
};

// Finds the running editor and takes its application object.
IDispatch* FindApplication(DispIdCache& ids) {
  CLSID clsid{};
  const std::wstring progId = WideFromUtf8(host::kProgId);
  HRESULT hr = ::CLSIDFromProgID(progId.c_str(), &clsid);
  if (FAILED(hr)) throw TranslateAttach(hr);
  ComPtr<IUnknown> running;
  hr = ::GetActiveObject(clsid, nullptr, running.out());
  if (FAILED(hr)) throw TranslateAttach(hr);
  ComPtr<IDispatch> attached;
  hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(attached.out()));
  if (FAILED(hr)) throw TranslateAttach(hr);
  Variant app;
  Invoke(*attached.get(), ids.Find(*attached.get(), Kind::Application, "Application"), kGet, {},
         app.get());
  ComPtr<IDispatch> application = ToDispatch(*app);
  if (!application) throw Failure::ObjectMissing();
  return application.release();
}

}  // namespace

std::shared_ptr<host::Application> AttachComEditor(const host::CallTimeouts& timeouts,
                                                   unsigned readsInFlight) {
  auto session = std::make_shared<Session>(Timeouts(timeouts), readsInFlight);
  IDispatch* app = nullptr;
  try {
    app = session->Run(session->timeouts().liveness,
                       [](DispIdCache& ids) { return FindApplication(ids); });
  } catch (const Failure& f) {
    // The editor vanishing while it was being found is no editor to attach.
    if (f.number() == err::kServerUnavailable) throw Failure::NoEditor();
    throw;
  }
  try {
    return std::make_shared<ComApplication>(session, app);
  } catch (...) {
    session->Release(app);
    throw;
  }
}

}  // namespace quorvane::platform
