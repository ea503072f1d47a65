#pragma once
// The export run behind the Run button: from the connection check to the
// closing message. Written once against the values of the window's boxes and
// a small view, so that the window and the command line run the same code.

#include <cstdint>
#include <string>

#include "export/run_record.h"
#include "host/design_summary.h"
#include "host/session.h"
#include "platform/services.h"

namespace quorvane::exporting {

// The boxes the run reads, as their texts stood when Run was pressed.
struct RunInputs {
  std::string exportFolder;  // txbExportFolder
  bool partialOnly = false;  // chkPartialViasOnly
  std::string sizeLimit;     // txbStackedSizeMax
  std::string offsetX;       // TxbOffsetX
  std::string offsetY;       // TxbOffsetY
};

// What the run changes in its window besides the summary. The status caption
// must be on screen when SetStatusCaption returns: the run holds the thread.
class RunView : public host::SummaryView {
 public:
  virtual void ShowRefresh() = 0;
  virtual void SetExportFolderText(const std::string& text) = 0;
  virtual void SetSizeLimitEnabled(bool enabled) = 0;
};

// State that outlives one run: the window's.
struct RunContext {
  host::HostState& host;
  const Services& services;
  std::string scratchFolder;  // ends in the platform's separator
  std::string& exportFolder;  // ExportFolder, written only by the run
  std::int32_t& viaCount;     // the summary's ViaCount
  // Given, a run that wrote files leaves here what it wrote, for the report;
  // any other run leaves it empty (no pairs).
  RunRecord* record = nullptr;
};

enum class RunOutcome {
  kCompleted,            // the closing message of a run without a reported failure
  kCompletedWithErrors,  // file names, tool tables or files reported a failure
  kEnded,                // ended by a message, by Cancel or by a failure
};

// Every exit after the lock releases the editor, and every exit after the unit
// switch restores the unit first, however the run ends.
RunOutcome cmdRun(RunContext& context, const RunInputs& inputs, RunView& view);

// True when path names an existing folder; any failure is false.
bool FolderExists(const std::string& path);

// The design file's folder: FullName less its last Name-length characters, so
// it keeps its trailing separator. Throws Failure.
std::string DesignFolder(host::Design& design);

// The folder text the editor holds for CAM output, as the window shows it at
// start-up and Browse starts from. Throws Failure.
std::string HostFolderText(host::Application& app);

// The file name prefix the start-up shows: the stored "FNprefix", or "PVias"
// when that is empty. An absent "FNprefix" is stored as "PVias" too, since the
// drill files are named from the stored prefix, not from the box; a stored
// empty prefix is the user's own and stays.
std::string StartUpPrefix(const Services& services);

}  // namespace quorvane::exporting
