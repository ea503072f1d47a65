#pragma once
// What the via definition tests share: the common fakes with the platform's
// locale numbers of a chosen locale, and hosts built on the in-process stand-in
// editor.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/failure.h"
#include "host/session.h"
#include "platform/file_access.h"
#include "platform/number_text.h"
#include "platform/services.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"
#include "tests/support/named_locale.h"

namespace quorvane::testsupport {

inline platform::SeparatorNumbers EnglishLocale() { return testsupport::NamedLocale("en_US"); }
inline platform::SeparatorNumbers GermanLocale() { return testsupport::NamedLocale("de_DE"); }

struct TestServices {
  explicit TestServices(const platform::SeparatorNumbers& locale = EnglishLocale())
      : locale(locale) {}
  quorvane::testsupport::RecordingMessages messages;
  platform::SeparatorNumbers locale;
  quorvane::testsupport::MemoryStore store;
  Services services{messages, locale, store};
};

// A metric design of the given layer count without via definitions.
inline sim::Board MetricBoard(int layers) {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = layers;
  return board;
}

// The stand-in editor with MetricBoard(layers) open.
inline std::shared_ptr<sim::SimApplication> EditorWithLayers(int layers) {
  auto editor = std::make_shared<sim::SimApplication>();
  editor->OpenBoard(MetricBoard(layers), "/boards/test.pcb");
  return editor;
}

// A host whose attach finds the given editor, as a running editor is found.
inline host::HostState HostFor(std::shared_ptr<sim::SimApplication> editor) {
  host::HostState host;
  host.attach = [editor]() -> std::shared_ptr<host::Application> { return editor; };
  return host;
}

// A host with no editor running.
inline host::HostState HostWithoutEditor() {
  host::HostState host;
  host.attach = []() -> std::shared_ptr<host::Application> {
    throw Failure(429, "ActiveX component can't create object");
  };
  return host;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quorvane::testsupport
