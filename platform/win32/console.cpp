#include "platform/win32/console.h"

#include <windows.h>

#include <iostream>
#include <streambuf>

#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

// Collects UTF-8 and hands whole characters to the console as UTF-16. A
// character cut by the end of a write waits for its remaining bytes.
class WideConsoleBuffer : public std::streambuf {
 public:
  explicit WideConsoleBuffer(HANDLE console) : console_(console) {}
  ~WideConsoleBuffer() override { Flush(); }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= 4096) Flush();
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.size() >= 4096) Flush();
    return count;
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    const std::size_t whole = WholeUtf8Length(pending_);
    if (whole == 0) return;
    const std::wstring wide = WideFromUtf8(pending_.substr(0, whole));
    DWORD written = 0;
    WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    pending_.erase(0, whole);
  }

  HANDLE console_;
  std::string pending_;
};

// The stream's own buffer is replaced only when its handle is a console.
struct Redirect {
  Redirect(std::ostream& stream, DWORD which) : stream(stream) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return;
    stream.flush();
    buffer = std::make_unique<WideConsoleBuffer>(handle);
    previous = stream.rdbuf(buffer.get());
  }
  ~Redirect() {
    if (!buffer) return;
    stream.flush();
    stream.rdbuf(previous);
  }
  std::ostream& stream;
  std::unique_ptr<WideConsoleBuffer> buffer;
  std::streambuf* previous = nullptr;
};

}  // namespace

struct ConsoleStreams::Impl {
  Redirect out{std::cout, STD_OUTPUT_HANDLE};
  Redirect err{std::cerr, STD_ERROR_HANDLE};
};

ConsoleStreams::ConsoleStreams() : impl_(std::make_unique<Impl>()) {}

ConsoleStreams::~ConsoleStreams() = default;

}  // namespace quorvane::platform
