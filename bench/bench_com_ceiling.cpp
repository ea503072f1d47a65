// What COM under Wine allows at all: a bare multithreaded client of
// layout-sim.exe (raw IDispatch and IEnumVARIANT, no adapter, no pool, no
// journal) making the six reads of every via with N threads, beside the
// product's layer pair reading with the same N, interleaved round by round
// on one generated board against one stand-in. Per N: the medians of both
// and the product's time against the ceiling's. Prints figures; checks
// nothing.
//
//   wine bench_com_ceiling.exe [--layers L] [--vias V] [--rounds R]
//       [--windows 1,4,8,16,32]     ($QUORVANE_LAYOUT_SIM names layout-sim.exe)
//
// The bare client: each thread takes the next via proxy from a shared
// batch (one IEnumVARIANT::Next of 256 when the batch runs out, under a
// lock), reads StartLayer, EndLayer, PositionX, PositionY, DrillSize and
// Name in turn, and releases the proxy; member ids are looked up once.

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/com_bench.h"
#include "bench/windowed_editors.h"
#include "export/layer_pairs.h"
#include "platform/com/editor.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
using namespace quorvane;

[[noreturn]] void Fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "%s failed: 0x%08lX\n", what, static_cast<unsigned long>(hr));
  std::exit(1);
}

void Check(const char* what, HRESULT hr) {
  if (FAILED(hr)) Fail(what, hr);
}

DISPID IdOf(IDispatch* object, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  Check("GetIDsOfNames", object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
  return id;
}

// One property read; the result is the caller's to clear.
VARIANT Get(IDispatch* object, DISPID id) {
  DISPPARAMS none{};
  VARIANT result;
  ::VariantInit(&result);
  Check("Invoke",
        object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                       &none, &result, nullptr, nullptr));
  return result;
}

IDispatch* GetObject(IDispatch* object, const wchar_t* name) {
  VARIANT v = Get(object, IdOf(object, name));
  if (v.vt != VT_DISPATCH || !v.pdispVal) Fail("an object member", E_UNEXPECTED);
  return v.pdispVal;  // the reference moves to the caller
}

class BareClient {
 public:
  BareClient() {
    CLSID clsid{};
    Check("CLSIDFromProgID", ::CLSIDFromProgID(L"PowerPCB.application", &clsid));
    IUnknown* running = nullptr;
    Check("GetActiveObject", ::GetActiveObject(clsid, nullptr, &running));
    IDispatch* app = nullptr;
    Check("QueryInterface", running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&app)));
    running->Release();
    IDispatch* design = GetObject(app, L"ActiveDocument");
    vias_ = GetObject(design, L"Vias");
    design->Release();
    app->Release();
    // The member ids, from one via, before anything is timed.
    IEnumVARIANT* e = Enumerate();
    VARIANT first;
    ::VariantInit(&first);
    ULONG got = 0;
    Check("Next", e->Next(1, &first, &got));
    if (got != 1 || first.vt != VT_DISPATCH) Fail("the first via", E_UNEXPECTED);
    for (const wchar_t* name :
         {L"StartLayer", L"EndLayer", L"PositionX", L"PositionY", L"DrillSize", L"Name"}) {
      ids_.push_back(IdOf(first.pdispVal, name));
    }
    ::VariantClear(&first);
    e->Release();
  }
  ~BareClient() { vias_->Release(); }

  // Every via read by threads threads; returns the vias read.
  std::size_t ReadAll(unsigned threads) {
    enumerator_ = Enumerate();
    read_ = 0;
    ended_ = false;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back([this] { Work(); });
    for (std::thread& w : workers) w.join();
    enumerator_->Release();
    return read_;
  }

 private:
  IEnumVARIANT* Enumerate() {
    VARIANT v = Get(vias_, DISPID_NEWENUM);
    IEnumVARIANT* e = nullptr;
    Check("IEnumVARIANT",
          v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)));
    ::VariantClear(&v);
    return e;
  }

  IDispatch* NextVia() {
    std::lock_guard lock(mutex_);
    if (batch_.empty() && !ended_) {
      VARIANT got[256];
      for (VARIANT& v : got) ::VariantInit(&v);
      ULONG n = 0;
      Check("Next", enumerator_->Next(256, got, &n));
      if (n == 0) ended_ = true;
      for (ULONG k = 0; k < n; ++k) batch_.push_back(got[k].pdispVal);
    }
    if (batch_.empty()) return nullptr;
    IDispatch* via = batch_.front();
    batch_.pop_front();
    return via;
  }

  void Work() {
    Check("CoInitializeEx", ::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    std::size_t read = 0;
    while (IDispatch* via = NextVia()) {
      for (const DISPID id : ids_) {
        VARIANT v = Get(via, id);
        ::VariantClear(&v);
      }
      via->Release();
      ++read;
    }
    {
      std::lock_guard lock(mutex_);
      read_ += read;
    }
    ::CoUninitialize();
  }

  IDispatch* vias_ = nullptr;
  std::vector<DISPID> ids_;
  std::mutex mutex_;
  IEnumVARIANT* enumerator_ = nullptr;
  std::deque<IDispatch*> batch_;
  bool ended_ = false;
  std::size_t read_ = 0;
};

// window: the threads of the bare client, the calls in flight of the product.
struct Series : bench::WindowedEditor {
  std::vector<double> bareMs;
  std::vector<double> productMs;
};

}  // namespace

int main(int argc, char** argv) {
  const auto [options, rounds] =
      bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 2000, .seed = 1}, 3});
  const std::vector<unsigned> threads = bench::ReadWindows(argc, argv, "1,4,8,16,32");
  return bench::RunInComApartment([&] {
    const bench::ComServedBoard board(options);

    BareClient bare;
    std::vector<Series> series = bench::AttachPerWindow<Series>(threads, [](unsigned n) {
      return platform::AttachComEditor(host::CallTimeouts::Uniform(120000), n);
    });
    const exporting::ReadObserver observer = bench::SilentObserver();
    std::size_t read = 0;
    for (int r = 0; r < rounds; ++r) {
      bench::InterleavedRound(series, r, [&](Series& s) {
        // Which of the two goes first changes from round to round too.
        for (int half = 0; half < 2; ++half) {
          const auto t = Clock::now();
          if ((half + r) % 2 == 0) {
            read = bare.ReadAll(s.window);
            s.bareMs.push_back(MsSince(t));
          } else {
            (void)exporting::BuildLayerPairs(*s.design, 0, 0, observer);
            // Waits behind the releases the editor thread may still be making.
            (void)s.design->unit();
            s.productMs.push_back(MsSince(t));
          }
        }
      });
    }
    std::printf(
        "board: %d layers, %d vias (%zu read by the bare client); %d rounds interleaved,"
        " medians\n",
        options.layers, options.vias, read, rounds);
    std::printf("%-5s %12s %12s %10s\n", "N", "ceiling ms", "product ms", "product/x");
    for (const Series& s : series) {
      const double ceiling = bench::Median(s.bareMs);
      const double product = bench::Median(s.productMs);
      std::printf("%-5u %12.1f %12.1f %9.3fx\n", s.window, ceiling, product, product / ceiling);
    }
  });
}
