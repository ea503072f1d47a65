#pragma once
// The main window's side of the report, without a toolkit: the record of the
// latest run that wrote files, for the Report button and its window.

#include <memory>

#include "export/run_record.h"

namespace quorvane::mainwindow {

class LatestReport {
 public:
  // The record the next run fills.
  exporting::RunRecord* ForRun() {
    pending_ = std::make_shared<exporting::RunRecord>();
    return pending_.get();
  }
  // After the run: true when it wrote files, which its record then replaces
  // the kept one. A run that wrote none leaves no report to show: the
  // earlier one no longer describes the latest run.
  bool RunEnded() {
    if (pending_ && !pending_->pairs.empty()) {
      kept_ = std::move(pending_);
    } else {
      kept_.reset();
    }
    pending_.reset();
    return available();
  }
  bool available() const { return kept_ != nullptr; }
  // Shared, so that an open report window keeps its run after the next.
  std::shared_ptr<const exporting::RunRecord> record() const { return kept_; }

 private:
  std::shared_ptr<exporting::RunRecord> pending_;
  std::shared_ptr<const exporting::RunRecord> kept_;
};

}  // namespace quorvane::mainwindow
