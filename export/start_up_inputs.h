#pragma once
// The run's inputs as the program starts with them, the same for the main
// window's boxes and for a run from the command line: the folder the editor
// holds for CAM output, then the file name prefix, the partial-only choice
// and its size limit from the store, no offsets, then whether the files
// carry their attributes and last their number format.

#include <string>

#include "export/run.h"
#include "host/automation.h"
#include "platform/services.h"

namespace quorvane::exporting {

// Where the start-up values go, each as soon as it is known, so that an
// editor or a store that fails part way leaves the values before it in place.
class StartUpTarget {
 public:
  virtual ~StartUpTarget() = default;
  virtual void SetExportFolder(const std::string& text) = 0;
  virtual void SetPrefix(const std::string& text) = 0;
  virtual void SetSizeLimit(const std::string& text) = 0;
  // After SetSizeLimit when the stored limit could not be read: the text
  // shown is no value of the user's and must not be stored back by a run.
  virtual void SizeLimitUnread(const std::string& shown) { (void)shown; }
  virtual void SetPartialOnly(bool partialOnly) = 0;
  virtual void SetOffsets(const std::string& x, const std::string& y) = 0;
  virtual void SetAttributes(bool attributes) = 0;
  // The stored drill file format, last of all.
  virtual void SetDrillFormat(const DrillFormat& format) { (void)format; }
  // The drill checks' stored limits, as texts in the locale.
  virtual void SetCheckLimits(const std::string& minHoleSpacing, const std::string& maxStack) {
    (void)minHoleSpacing;
    (void)maxStack;
  }
};

// The prefix is the stored "FNprefix", or "PVias" when that is empty; an
// absent "FNprefix" is stored as "PVias" too, so that the store holds what
// the box shows, while a stored empty prefix is the user's own and stays.
// A failure it can go on from is reported, and filling goes on (a stored
// prefix that could not be read gives "PVias"). Throws Failure when the
// editor or the store fails outright.
void FillStartUpInputs(host::Application& app, const Services& services, StartUpTarget& target);

// The same into the inputs of a run that has no window.
void FillStartUpInputs(host::Application& app, const Services& services, RunInputs& inputs);

}  // namespace quorvane::exporting
