#include "platform/com/editor.h"

#include <objbase.h>
#include <oleauto.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/busy_editor.h"
#include "host/busy_wait.h"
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
  ComApplication(SessionPtr session, IDispatch* app, std::string identity)
      : Handle(std::move(session), app, Kind::Application), identity_(std::move(identity)) {}

  std::string Identity() override { return identity_; }
  void WhenQueuedCallsAnswered(std::function<void()> done) override {
    session()->WhenQueuedAnswered(std::move(done));
  }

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

 private:
  std::string identity_;
};

// The moment the editor put itself into the Running Object Table, which the
// table (not the editor) answers: a restarted editor registers anew. The
// moniker is the one RegisterActiveObject and GetActiveObject name a class by.
// "" when the class has no registration; nullopt when the table gave no answer.
std::optional<std::string> RegistrationOf(const CLSID& clsid) {
  ComPtr<IRunningObjectTable> table;
  if (FAILED(::GetRunningObjectTable(0, table.out()))) return std::nullopt;
  wchar_t guid[40] = {};
  ::StringFromGUID2(clsid, guid, 40);
  ComPtr<IMoniker> moniker;
  if (FAILED(::CreateItemMoniker(L"!", guid, moniker.out()))) return std::nullopt;
  FILETIME registered{};
  const HRESULT hr = table->GetTimeOfLastChange(moniker.get(), &registered);
  if (hr == MK_E_UNAVAILABLE) return std::string();
  if (hr != S_OK) return std::nullopt;
  const unsigned long long ticks =
      (static_cast<unsigned long long>(registered.dwHighDateTime) << 32) | registered.dwLowDateTime;
  return "com:" + Utf8FromWide(guid) + "@" + std::to_string(ticks);
}

std::string IdentityOf(const CLSID& clsid) { return RegistrationOf(clsid).value_or(""); }

CLSID EditorClass() {
  CLSID clsid{};
  const std::wstring progId = WideFromUtf8(host::kProgId);
  const HRESULT hr = ::CLSIDFromProgID(progId.c_str(), &clsid);
  if (FAILED(hr)) throw TranslateAttach(hr);
  return clsid;
}

struct Found {
  IDispatch* application = nullptr;
  std::string identity;
};

// Finds the running editor and takes its application object.
Found FindApplication(DispIdCache& ids) {
  const CLSID clsid = EditorClass();
  Found found;
  found.identity = IdentityOf(clsid);
  ComPtr<IUnknown> running;
  HRESULT hr = ::GetActiveObject(clsid, nullptr, running.out());
  if (FAILED(hr)) throw TranslateAttach(hr);
  ComPtr<IDispatch> attached;
  hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(attached.out()));
  if (FAILED(hr)) throw TranslateAttach(hr);
  Variant app;
  Invoke(*attached.get(), ids.Find(*attached.get(), Kind::Application, "Application"), kGet, {},
         app.get());
  ComPtr<IDispatch> application = ToDispatch(*app);
  if (!application) throw Failure::ObjectMissing();
  found.application = application.release();
  return found;
}

}  // namespace

std::shared_ptr<host::Application> AttachComEditor(const host::CallTimeouts& timeouts,
                                                   unsigned readsInFlight) {
  auto session = std::make_shared<Session>(Timeouts(timeouts), readsInFlight);
  Found found;
  try {
    // The application object is the editor's answer: a busy editor turns
    // the attach away like any other call.
    host::BusyWait busy(std::chrono::milliseconds(timeouts.busyMs));
    found = host::CallWhileBusy(busy, [&session] {
      return session->Run(session->timeouts().liveness,
                          [](DispIdCache& ids) { return FindApplication(ids); });
    });
  } catch (const Failure& f) {
    // The editor vanishing while it was being found is no editor to attach.
    if (f.number() == err::kServerUnavailable) throw Failure::NoEditor();
    throw;
  }
  std::shared_ptr<host::Application> app;
  try {
    app = std::make_shared<ComApplication>(session, found.application, found.identity);
  } catch (...) {
    session->Release(found.application);
    throw;
  }
  return host::WaitWhileBusy(std::move(app), std::chrono::milliseconds(timeouts.busyMs));
}

bool EditorRegistrationLeft(const std::string& identity) {
  CLSID clsid{};
  const std::wstring progId = WideFromUtf8(host::kProgId);
  if (FAILED(::CLSIDFromProgID(progId.c_str(), &clsid))) return false;
  const std::optional<std::string> now = RegistrationOf(clsid);
  return now && *now != identity;
}

}  // namespace quorvane::platform
