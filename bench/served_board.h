#pragma once
// A generated board on disk and a stand-in process serving it, for as long
// as the benchmark holds them. Process is the transport's stand-in
// (testsupport::SimProcess on the bus, testsupport::ComSimProcess for COM);
// both start from a board path.

#include <string>

#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/support/temp_folder.h"

namespace quorvane::bench {

template <class Process>
class ServedBoard {
 public:
  explicit ServedBoard(const sim::GeneratorOptions& options, const std::string& name = "bench.asc")
      : process_({.board = Written(folder_, options, name)}) {}

  Process& process() { return process_; }

 private:
  static std::string Written(const testsupport::TempFolder& folder,
                             const sim::GeneratorOptions& options, const std::string& name) {
    const std::string board = folder.File(name);
    sim::WriteBoard(sim::GenerateBoard(options), board);
    return board;
  }

  // Declared first: the board is written before the process starts on it.
  testsupport::TempFolder folder_;
  Process process_;
};

}  // namespace quorvane::bench
