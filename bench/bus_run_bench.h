#pragma once
// What the benchmarks of whole export runs over the session bus stand on: a
// generated board served by layout-sim, an editor attached to it, and the
// run's inputs writing PVias files into a folder of their own.

#include <cstdint>
#include <string>

#include "bench/bus_bench_support.h"
#include "export/run.h"
#include "platform/dbus/editor.h"
#include "settings/keys.h"
#include "tests/support/fake_services.h"

namespace quorvane::bench {

class BusRunBench {
 public:
  explicit BusRunBench(const sim::GeneratorOptions& options) : board_(options, "generated.asc") {
    host.attach = [] { return platform::AttachDbusEditor(host::CallTimeouts::Uniform(60000)); };
    fake.store.values[settings::keys::kFNprefix] = "PVias";
    inputs.exportFolder = out.path() + "/";
    inputs.prefix = "PVias";
    inputs.sizeLimit = "0";
    inputs.offsetX = "0.5";
    inputs.offsetY = "-0.5";
  }

  std::string ScratchFolder() const { return scratch.path() + "/"; }

  // The context of one run; the run leaves its export folder and via count
  // in exportFolder and viaCount.
  exporting::RunContext Context() {
    return {host, fake.services, ScratchFolder(), exportFolder, viaCount};
  }

 private:
  BusServedBoard board_;

 public:
  testsupport::TempFolder out;
  testsupport::TempFolder scratch;
  host::HostState host;
  testsupport::FakeServices fake;
  exporting::RunInputs inputs;
  exporting::NullRunView view;
  std::string exportFolder;
  std::int32_t viaCount = 0;
};

}  // namespace quorvane::bench
