#include "tests/support/com/com_sim.h"

#include <objbase.h>
#include <oleauto.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/failure.h"
#include "platform/com/dispatch.h"
#include "platform/com/failure.h"
#include "platform/file_access.h"
#include "platform/win32/command_line.h"
#include "platform/win32/text.h"

namespace quorvane::testsupport {
namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;
namespace com = platform::com;

std::string ReadAll(const std::string& path) {
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string NewErrorFile() {
  static std::atomic<int> counter{0};
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, folder);
  return Utf8FromWide(folder) + "layout-sim-" + std::to_string(::GetCurrentProcessId()) + "-" +
         std::to_string(++counter) + ".err";
}

// Starts layout-sim.exe with stdout and stderr into errorFile.
PROCESS_INFORMATION Launch(const std::vector<std::string>& args, const std::string& errorFile) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = ::CreateFileW(WideFromUtf8(errorFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + errorFile);
  std::vector<std::wstring> words = {WideFromUtf8(LayoutSimPath())};
  for (const std::string& a : args) words.push_back(WideFromUtf8(a));
  std::wstring command = platform::CommandLineOf(words);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION info{};
  BOOL ok = FALSE;
  DWORD error = 0;
  // Under Wine a start now and then fails while other programs of the
  // prefix start or end at the same moment; a second try goes through.
  for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
    if (attempt > 0) ::Sleep(100);
    ok = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &info);
    if (!ok) error = ::GetLastError();
  }
  ::CloseHandle(out);
  if (!ok) {
    throw std::runtime_error("cannot start " + LayoutSimPath() + " (error " +
                             std::to_string(error) + ")");
  }
  ::CloseHandle(info.hThread);
  return info;
}

}  // namespace

std::string LayoutSimPath() {
  const wchar_t* path = ::_wgetenv(L"QUORVANE_LAYOUT_SIM");
  if (!path || !*path) throw std::runtime_error("QUORVANE_LAYOUT_SIM is not set");
  return Utf8FromWide(path);
}

SimRun RunLayoutSim(const std::vector<std::string>& args, int timeoutMs) {
  const std::string errorFile = NewErrorFile();
  const PROCESS_INFORMATION info = Launch(args, errorFile);
  SimRun run;
  run.finished =
      ::WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
  if (!run.finished) {
    ::TerminateProcess(info.hProcess, 99);
    ::WaitForSingleObject(info.hProcess, INFINITE);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(info.hProcess, &code);
  run.exitCode = static_cast<int>(code);
  ::CloseHandle(info.hProcess);
  run.errorOutput = ReadAll(errorFile);
  ::DeleteFileW(WideFromUtf8(errorFile).c_str());
  return run;
}

// --- the control client ---------------------------------------------------------

struct ComControl::Impl {
  com::ComPtr<IDispatch> object;
  mutable com::DispIdCache ids;

  com::ComPtr<IDispatch> Find() {
    CLSID clsid{};
    HRESULT hr = ::CLSIDFromProgID(L"LayoutSim.Control", &clsid);
    if (FAILED(hr)) throw com::TranslateAttach(hr);
    com::ComPtr<IUnknown> running;
    hr = ::GetActiveObject(clsid, nullptr, running.out());
    if (FAILED(hr)) throw com::TranslateAttach(hr);
    com::ComPtr<IDispatch> dispatch;
    hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.out()));
    if (FAILED(hr)) throw com::TranslateAttach(hr);
    return dispatch;
  }

  void Call(const char* name, const std::vector<com::Arg>& args, VARIANT* result) const {
    com::Invoke(*object.get(), ids.Find(*object.get(), com::Kind::Application, name), com::kGet,
                args, result);
  }
  std::string Text(const char* name) const {
    com::Variant result;
    Call(name, {}, result.get());
    return com::ToString(*result);
  }
  std::int32_t Number(const char* name) const {
    com::Variant result;
    Call(name, {}, result.get());
    return com::ToInt32(*result);
  }
};

ComControl::ComControl() : impl_(std::make_unique<Impl>()) { impl_->object = impl_->Find(); }
ComControl::~ComControl() = default;

std::map<std::string, std::int64_t> ComControl::CallCounts() const {
  std::map<std::string, std::int64_t> counts;
  std::istringstream lines(impl_->Text("CallCounts"));
  std::string line;
  while (std::getline(lines, line)) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) counts[line.substr(0, tab)] = std::stoll(line.substr(tab + 1));
  }
  return counts;
}

std::int64_t ComControl::CallCount(const std::string& operation) const {
  std::vector<com::Arg> args;
  args.push_back(com::Arg::ByRefString(operation));
  com::Variant result;
  impl_->Call("CallCount", args, result.get());
  return com::ToInt32(*result);
}

void ComControl::ResetCallCounts() { impl_->Call("ResetCallCounts", {}, nullptr); }
std::int32_t ComControl::LockDepth() const { return impl_->Number("LockDepth"); }
std::int64_t ComControl::RefusedCount() const { return impl_->Number("RefusedCount"); }
std::int16_t ComControl::CurrentUnit() const {
  return static_cast<std::int16_t>(impl_->Number("CurrentUnit"));
}

std::vector<sim::ViaDefinitionInfo> ComControl::ViaDefinitions() const {
  std::vector<sim::ViaDefinitionInfo> out;
  std::istringstream lines(impl_->Text("ViaDefinitions"));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const auto tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() < 4) continue;
    sim::ViaDefinitionInfo d;
    d.name = fields[0];
    d.drillMillimetres = std::stod(fields[1]);
    d.startLayer = std::stoi(fields[2]);
    d.endLayer = std::stoi(fields[3]);
    d.stackLines.assign(fields.begin() + 4, fields.end());
    out.push_back(std::move(d));
  }
  return out;
}

void ComControl::InjectFault(const sim::FaultRule& rule) {
  std::vector<com::Arg> args;
  args.push_back(com::Arg::ByRefString(rule.operation));
  args.push_back(com::Arg::Int32(static_cast<std::int32_t>(rule.after)));
  args.push_back(com::Arg::Int32(rule.number));
  args.push_back(com::Arg::ByRefString(rule.description));
  args.push_back(com::Arg::Bool(rule.exitProcess));
  impl_->Call("InjectFault", args, nullptr);
}

void ComControl::ClearFaults() { impl_->Call("ClearFaults", {}, nullptr); }
std::int32_t ComControl::HandleCount() const { return impl_->Number("HandleCount"); }
std::int32_t ComControl::ProcessId() const { return impl_->Number("ProcessId"); }

void ComControl::DelayOperation(const std::string& operation, std::int32_t milliseconds) {
  std::vector<com::Arg> args;
  args.push_back(com::Arg::ByRefString(operation));
  args.push_back(com::Arg::Int32(milliseconds));
  impl_->Call("DelayOperation", args, nullptr);
}

void ComControl::SetBusy(std::int32_t milliseconds, const std::string& kind) {
  std::vector<com::Arg> args;
  args.push_back(com::Arg::Int32(milliseconds));
  args.push_back(com::Arg::ByRefString(kind));
  impl_->Call("SetBusy", args, nullptr);
}

void ComControl::SetAnswerType(const std::string& kind) {
  std::vector<com::Arg> args;
  args.push_back(com::Arg::ByRefString(kind));
  impl_->Call("SetAnswerType", args, nullptr);
}

void ComControl::OpenBoard(const std::string& path) {
  std::vector<com::Arg> args;
  args.push_back(com::Arg::ByRefString(path));
  impl_->Call("OpenBoard", args, nullptr);
}

void ComControl::Quit() { impl_->Call("Quit", {}, nullptr); }

std::int32_t SettledHandleCount(ComControl& control, std::int32_t want) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::int32_t n = control.HandleCount();
  while (n != want && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    n = control.HandleCount();
  }
  return n;
}

// --- the process ------------------------------------------------------------------

ComSimProcess::~ComSimProcess() {
  try {
    Stop();
  } catch (...) {
  }
  if (process_) ::CloseHandle(process_);
}

void ComSimProcess::Start(const SimStart& start) {
  Stop();
  if (process_) ::CloseHandle(process_);
  process_ = nullptr;
  std::vector<std::string> args = start.extraArgs;
  if (!start.camDir.empty()) {
    args.push_back("--cam-dir");
    args.push_back(start.camDir);
  }
  if (!start.board.empty()) args.push_back(start.board);
  errorFile_ = NewErrorFile();
  const PROCESS_INFORMATION info = Launch(args, errorFile_);
  process_ = info.hProcess;
  pid_ = info.dwProcessId;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(start.readyTimeoutMs);
  for (;;) {
    if (::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
      const std::string text = ReadAll(errorFile_);
      ::CloseHandle(process_);
      process_ = nullptr;
      throw std::runtime_error("layout-sim.exe ended before it was ready: " + text);
    }
    try {
      auto control = std::make_unique<ComControl>();
      // The place may still hold a stand-in of an earlier test for a moment.
      if (static_cast<DWORD>(control->ProcessId()) == pid_) {
        control_ = std::move(control);
        return;
      }
    } catch (const Failure&) {
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Kill();
      throw std::runtime_error("layout-sim.exe did not become ready");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool ComSimProcess::running() const {
  return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void ComSimProcess::Stop() {
  if (!process_) return;
  if (frozen_) Thaw();
  if (running() && control_) {
    try {
      control_->Quit();
    } catch (const Failure&) {
    }
    if (::WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) ::TerminateProcess(process_, 98);
  } else if (running()) {
    ::TerminateProcess(process_, 98);
  }
  ::WaitForSingleObject(process_, INFINITE);
  control_.reset();
  ::DeleteFileW(WideFromUtf8(errorFile_).c_str());
}

void ComSimProcess::Kill() {
  if (!process_) return;
  ::TerminateProcess(process_, 9);
  ::WaitForSingleObject(process_, INFINITE);
  control_.reset();
}

// Every thread of the process at once, as a hung message loop or a debugger
// holds it: the Running Object Table still lists it, but no call is served.
void ComSimProcess::Suspend(bool suspend) {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) throw std::runtime_error("no thread snapshot");
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more;
       more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != pid_) continue;
    const HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    if (suspend) {
      ::SuspendThread(thread);
    } else {
      ::ResumeThread(thread);
    }
    ::CloseHandle(thread);
  }
  ::CloseHandle(snapshot);
  frozen_ = suspend;
}

void ComSimProcess::Freeze() { Suspend(true); }
void ComSimProcess::Thaw() { Suspend(false); }

int ComSimProcess::exitCode() const {
  DWORD code = STILL_ACTIVE;
  if (process_) ::GetExitCodeProcess(process_, &code);
  return static_cast<int>(code);
}

ComControl& ComSimProcess::control() {
  if (!control_) throw std::runtime_error("layout-sim.exe is not running");
  return *control_;
}

}  // namespace quorvane::testsupport
