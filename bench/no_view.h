#pragma once
// A run view that shows nothing, for benchmarks of the whole run.

#include <string>

#include "export/run.h"

namespace quorvane::bench {

class NoView : public exporting::RunView {
 public:
  void SetRunEnabled(bool) override {}
  void SetStatusCaption(const std::string&) override {}
  void ShowRefresh() override {}
  void SetExportFolderText(const std::string&) override {}
  void SetSizeLimitEnabled(bool) override {}
};

}  // namespace quorvane::bench
