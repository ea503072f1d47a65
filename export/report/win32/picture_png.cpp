/*
 * Turns a picture into the bytes of a PNG file: PictureBitmap draws it at scale 1, WIC encodes the
 * bitmap into a memory stream, and the stream's bytes are copied to the caller's string. Each call
 * runs only if those before it succeeded, so the first failure skips the rest and its HRESULT is
 * reported with the step last named. The interfaces live in an inner block so that they are
 * released before COM is closed and the bitmap deleted.
 */
#include "export/report/win32/picture_png.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstdio>

#include "export/report/win32/picture_gdi.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (p_) p_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // For an empty holder only: a pointer already held would be overwritten without its Release.
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

std::string Hresult(const char* step, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (0x%08lX)", step, static_cast<unsigned long>(hr));
  return text;
}

// The calling thread's COM, for as long as the writer needs it.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    // S_FALSE, COM already initialised on this thread, counts as success and needs its
    // CoUninitialize too; a failure, such as a thread in another apartment mode, must not be
    // balanced.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

}  // namespace

bool EncodePictureAsPngGdi(const exporting::picture::Picture& picture, std::string& png,
                           std::string& problem) {
  HBITMAP bitmap = PictureBitmap(picture, 1.0);
  if (!bitmap) {
    problem = "the picture is too large to draw";
    return false;
  }
  const ComScope com;
  HRESULT hr = S_OK;
  bool written = false;
  {
    Held<IWICImagingFactory> factory;
    Held<IWICBitmap> source;
    Held<IStream> memory;
    Held<IWICStream> stream;
    Held<IWICBitmapEncoder> encoder;
    Held<IWICBitmapFrameEncode> frame;
    const char* step = "CoCreateInstance(WICImagingFactory)";
    hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()));
    if (SUCCEEDED(hr)) {
      step = "CreateBitmapFromHBITMAP";
      // The bitmap's fourth byte carries no opacity, so it is ignored rather than read as
      // transparency.
      hr = factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, source.out());
    }
    if (SUCCEEDED(hr)) {
      step = "CreateStream";
      hr = factory->CreateStream(stream.out());
    }
    // Into memory: the file is written by the caller, whole or not at all.
    if (SUCCEEDED(hr)) {
      step = "CreateStreamOnHGlobal";
      // TRUE makes the stream free its memory on the last Release, so the bytes must be copied out
      // within this block.
      hr = CreateStreamOnHGlobal(nullptr, TRUE, memory.out());
    }
    if (SUCCEEDED(hr)) {
      step = "InitializeFromIStream";
      hr = stream->InitializeFromIStream(memory.get());
    }
    if (SUCCEEDED(hr)) {
      step = "CreateEncoder(PNG)";
      hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
    }
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.out(), nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) {
      step = "WriteSource";
      hr = frame->WriteSource(source.get(), nullptr);
    }
    // The frame is committed before the encoder, whose own Commit finishes the file.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) {
      step = "Commit";
      hr = encoder->Commit();
    }
    STATSTG stat{};
    if (SUCCEEDED(hr)) {
      step = "Stat";
      // The size comes from the stream, as the memory block behind it may be larger than what was
      // written.
      hr = memory->Stat(&stat, STATFLAG_NONAME);
    }
    HGLOBAL global = nullptr;
    if (SUCCEEDED(hr)) {
      step = "GetHGlobalFromStream";
      hr = GetHGlobalFromStream(memory.get(), &global);
    }
    if (SUCCEEDED(hr)) {
      const void* bytes = GlobalLock(global);
      if (bytes) {
        // The only place png is changed, so after a failure it still holds what the caller passed
        // in.
        png.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
        GlobalUnlock(global);
      } else {
        step = "GlobalLock";
        hr = E_OUTOFMEMORY;
      }
    }
    written = SUCCEEDED(hr);
    if (!written) problem = Hresult(step, hr);
  }
  DeleteObject(bitmap);
  return written;
}

}  // namespace quorvane::platform
