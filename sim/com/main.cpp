// layout-sim.exe: the stand-in editor as a COM local server. Opens a board
// with the design model and puts its application object in the Running
// Object Table as the editor's, and its control object beside it, until
// told to quit (the control's Quit) or ended.
//
//   layout-sim.exe [--cam-dir DIR] [BOARD.asc]
//   layout-sim.exe --register [--force] | --unregister
//
// Started by COM for a client that creates one of its classes (a script's
// CreateObject("LayoutSim.Control")), it is given "-Embedding" and serves
// as when started by hand, without a board.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/failure.h"
#include "sim/com/automation_objects.h"
#include "sim/com/control_object.h"
#include "sim/com/message_filter.h"
#include "sim/com/registration.h"
#include "sim/com/server_ids.h"
#include "sim/com/text.h"
#include "sim/model/sim_application.h"

namespace {

using namespace quorvane;

constexpr const char* kUsage =
    "usage: layout-sim.exe [--cam-dir DIR] [BOARD.asc]\n"
    "       layout-sim.exe --register [--force] | --unregister\n";

int Refuse(const std::string& text) {
  std::fprintf(stderr, "layout-sim: %s\n", text.c_str());
  return 1;
}

std::vector<std::string> Arguments() {
  std::vector<std::string> out;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return out;
  for (int i = 1; i < count; ++i) out.push_back(sim::com::Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return out;
}

std::wstring ExePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Hands out its object to whoever asks the class for one. The product never
// does (it attaches to the running object), but a script creates the
// control this way, and COM starts the server for it when none runs.
class ObjectFactory final : public IClassFactory {
 public:
  explicit ObjectFactory(IDispatch* object) : object_(object) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on main's stack for the whole serving.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return object_->QueryInterface(iid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  IDispatch* object_;
};

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// Started by COM for a class, the stand-in serves that class even when the
// Running Object Table cannot take it (another stand-in still there): the
// client asked for a new object, not for the running editor.
int Serve(sim::SimApplication& model, bool embedded) {
  const auto rotProblem = [embedded](const std::string& text) {
    if (!embedded) return Refuse(text);
    std::fprintf(stderr, "layout-sim: %s; serving the classes only\n", text.c_str());
    return 0;
  };
  sim::com::ServerState state;
  IDispatch* app = sim::com::MakeApplicationObject(state, model);
  IDispatch* control = sim::com::MakeControlObject(state, model);
  ObjectFactory appFactory(app);
  ObjectFactory controlFactory(control);
  DWORD classCookie = 0, controlClassCookie = 0, appCookie = 0, controlCookie = 0;
  int code = 0;

  HRESULT hr = ::CoRegisterClassObject(sim::com::kApplicationClsid, &appFactory,
                                       CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &classCookie);
  if (SUCCEEDED(hr)) {
    hr = ::CoRegisterClassObject(sim::com::kControlClsid, &controlFactory, CLSCTX_LOCAL_SERVER,
                                 REGCLS_MULTIPLEUSE, &controlClassCookie);
  }
  if (FAILED(hr)) {
    code = Refuse("cannot register the stand-in's classes: " + Hex(hr));
  } else {
    hr = ::RegisterActiveObject(app, sim::com::kApplicationClsid, ACTIVEOBJECT_STRONG, &appCookie);
    // A success code, yet clients keep finding the object registered first.
    if (hr == MK_S_MONIKERALREADYREGISTERED) {
      ::RevokeActiveObject(appCookie, nullptr);
      appCookie = 0;
      code = rotProblem(
          "another editor already holds \"PowerPCB.application\" in the Running Object Table");
    } else if (FAILED(hr)) {
      appCookie = 0;
      code = rotProblem("cannot put the application in the Running Object Table: " + Hex(hr));
    }
  }
  if (code == 0 && appCookie) {
    // Registered last, so that a client that finds the control finds the
    // application as well.
    hr = ::RegisterActiveObject(control, sim::com::kControlClsid, ACTIVEOBJECT_STRONG,
                                &controlCookie);
    if (hr == MK_S_MONIKERALREADYREGISTERED || FAILED(hr)) {
      if (SUCCEEDED(hr)) ::RevokeActiveObject(controlCookie, nullptr);
      controlCookie = 0;
      code = rotProblem("cannot put the control object in the Running Object Table: " + Hex(hr));
    }
  }
  // Registered for the serving only: a busy model turns calls away here.
  sim::com::BusyFilter filter(state, model, control);
  IMessageFilter* previous = nullptr;
  const bool filtering = SUCCEEDED(::CoRegisterMessageFilter(&filter, &previous));
  if (code == 0) {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  if (filtering) ::CoRegisterMessageFilter(previous, nullptr);
  if (controlCookie) ::RevokeActiveObject(controlCookie, nullptr);
  if (appCookie) ::RevokeActiveObject(appCookie, nullptr);
  if (controlClassCookie) ::CoRevokeClassObject(controlClassCookie);
  if (classCookie) ::CoRevokeClassObject(classCookie);
  // Clients still holding objects see the server gone, not a dangling stub.
  ::CoDisconnectObject(app, 0);
  ::CoDisconnectObject(control, 0);
  control->Release();
  app->Release();
  return code;
}

}  // namespace

int main() {
  const std::vector<std::string> args = Arguments();
  bool doRegister = false, doUnregister = false, force = false, embedded = false;
  sim::SimOptions options;
  std::vector<std::string> boards;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--register") {
      doRegister = true;
    } else if (a == "--unregister") {
      doUnregister = true;
    } else if (a == "--force") {
      force = true;
    } else if (a == "--cam-dir" && i + 1 < args.size()) {
      options.camDir = args[++i];
      options.hasCamDir = true;
    } else if (::_stricmp(a.c_str(), "-Embedding") == 0 ||
               ::_stricmp(a.c_str(), "/Embedding") == 0) {
      // COM's own word for "started to serve a client".
      embedded = true;
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fputs(kUsage, stderr);
      return Refuse("unknown option '" + a + "'");
    } else {
      boards.push_back(a);
    }
  }
  if (doRegister || doUnregister) {
    std::string message;
    const int code = doRegister ? sim::com::Register(ExePath(), force, &message)
                                : sim::com::Unregister(&message);
    return code == 0 ? 0 : Refuse(message);
  }
  if (force) return Refuse("--force goes with --register");
  if (boards.size() > 1) return Refuse("give at most one board file");

  sim::SimApplication model(options);
  if (!boards.empty()) {
    try {
      model.OpenBoard(boards.front());
    } catch (const Failure& f) {
      return Refuse("cannot open board '" + boards.front() + "': " + f.description());
    }
  }
  // One thread serves every call, so the model needs no locking.
  const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(init)) return Refuse("cannot initialise COM: " + Hex(init));
  const int code = Serve(model, embedded);
  ::CoUninitialize();
  return code;
}
