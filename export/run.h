#pragma once
// The export run behind the Run button: from the connection check to the
// closing message. Written once against the values of the window's boxes and
// a small view, so that the window and the command line run the same code.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/drill_format.h"
#include "export/editor_state/editor_journal.h"
#include "export/one_run.h"
#include "export/run_outcome.h"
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
  // txbFnamePrefix as it stood, or --prefix: the files are named from this,
  // never from the stored "FNprefix", which another run may have changed.
  std::string prefix;
  // Options > Write file attributes, or --attributes: each file says what it
  // drills, and a job file lists them.
  bool attributes = false;
  // Options > Drill file format, or --units, --digits and --zeros.
  DrillFormat format{};
  // Where this run's Gerber drill drawings go (--maps DIR --map-format
  // gerber), for the job file to list them; "" for none.
  std::string drawingsFolder = {};
  // False when sizeLimit is the 0 shown for a stored limit that could not be
  // read, untouched since: the run then uses it without storing it over the
  // text the user may still mend.
  bool storeSizeLimit = true;
  // The drill checks' limits as the Options fields or --min-hole-spacing and
  // --max-stack give them, texts in the locale; unset: the defaults.
  std::optional<std::string> minHoleSpacing = {};
  std::optional<std::string> maxStack = {};
  // Check only, or --dry-run: the whole run with its report, its checks and
  // the changes against the set in the folder, and no drill file written.
  bool dryRun = false;
};

// What the run changes in its window besides the summary. The status caption
// must be on screen when SetStatusCaption returns: the run holds the thread.
class RunView : public host::SummaryView {
 public:
  virtual void ShowRefresh() = 0;
  virtual void SetExportFolderText(const std::string& text) = 0;
  virtual void SetSizeLimitEnabled(bool enabled) = 0;

  // True from the moment the run holds the one-run lock until it ends,
  // however it ends; a window locks its inputs and offers Cancel meanwhile.
  virtual void SetRunning(bool running) { (void)running; }
  // Vias read of the total while reading, then pairs written of the pairs.
  virtual void SetProgress(std::int32_t done, std::int32_t total) {
    (void)done;
    (void)total;
  }
  // Polled between two editor calls, at least once per via. True ends the run
  // as a failure would (editor unlocked, unit restored, nothing written) with
  // RunOutcome::kCancelled. A window answers from its Cancel button and may
  // process its pending events here; the command line answers from signals.
  virtual bool StopRequested() { return false; }
  // What ended a run that failed, once its message is shown, so that the
  // window's status does not go on saying how far the run had come. The
  // command line has the message on its error stream already.
  virtual void ShowEnded(const std::string& reason) { (void)reason; }
  // Why nothing moves while the editor refuses calls (host/busy_wait.h),
  // once a run; the status line unless the view says it elsewhere.
  virtual void ShowBusy(const std::string& text) { SetStatusCaption(text); }
};

// A view that shows nothing, for callers that read the run's record and
// outcome rather than a window: benchmarks, the report's and readers' tests.
class NullRunView : public RunView {
 public:
  void SetRunEnabled(bool) override {}
  void SetStatusCaption(const std::string&) override {}
  void ShowRefresh() override {}
  void SetExportFolderText(const std::string&) override {}
  void SetSizeLimitEnabled(bool) override {}
};

// State that outlives one run: the window's.
struct RunContext {
  host::HostState& host;
  const Services& services;
  std::string scratchFolder;  // ends in the platform's separator
  std::string& exportFolder;  // ExportFolder, written only by the run
  std::int32_t& viaCount;     // the summary's ViaCount
  // Held for the whole run so that two runs of this user (windows or command
  // lines) never interleave on one editor; null runs unguarded (tests).
  RunLock* runLock = nullptr;
  // The record of what the run changes in the editor, for whoever comes next
  // if this process cannot put it back; null keeps none (tests).
  EditorJournal* journal = nullptr;
  // Given, a run that wrote files (or, checking only, would have) leaves
  // here what it wrote, for the report; any other run leaves it empty (no
  // pairs).
  RunRecord* record = nullptr;
  // Asked with the drill files' paths and the job file's ("" for none) once
  // they are known and before any of them is touched; a text back ends the
  // run with that message and nothing written. The command line checks its
  // report outputs here, once more: it checked them by the files' form
  // before the editor was asked anything.
  std::function<std::string(const std::vector<std::string>& drillFiles, const std::string& jobFile)>
      checkOutputs = {};
  // Called once the prefix has passed every rule of the files' names (what
  // they may hold, how long the longest pair's grows), before the editor is
  // locked. The command line stores its --prefix only here: stored before,
  // a prefix the run refuses would refuse every later run that gives none.
  std::function<void()> prefixAccepted = {};
  // Called once the run holds the one-run lock, before it reads a box or
  // asks the editor anything: the command line's start-up, which fills the
  // inputs from the editor and the store as the window does at its start
  // and must do neither while another run holds the editor. It may change
  // the inputs; an outcome back ends the run with it, the start-up having
  // said why. It says its own failures and throws none. Given, a lock that
  // fails is said as the start-up's failures are ("Error N D.").
  std::function<std::optional<RunOutcome>(RunInputs& inputs)> startUp = {};
  // Called with the outcome of a run that went past its start-up, the lock
  // still held: the command line writes its report from the record here, so
  // that the next run it lets in cannot meet it halfway.
  std::function<void(RunOutcome outcome)> afterRun = {};
};

// The status of a run that a Cancel or a stop signal ended.
inline constexpr const char* kCancelledText = "Cancelled.";
// What a run without an editor shows; the window's start-up shows it too.
inline constexpr const char* kNoSessionText =
    "No Layout session detected. Please check and click 'Refresh'.";

// Every exit after the lock releases the editor, and every exit after the unit
// switch restores the unit first, however the run ends. A run ended by a
// failure, by Cancel or by a signal writes no drill file. With a RunLock, a
// second run is refused (kAnotherRunText) before it touches anything, its
// start-up included.
RunOutcome cmdRun(RunContext& context, const RunInputs& inputs, RunView& view);

// True when path names an existing folder; any failure is false.
bool FolderExists(const std::string& path);

// The design file's folder: FullName less its last Name-length characters, so
// it keeps its trailing separator. Throws Failure.
std::string DesignFolder(host::Design& design);

// The folder text the editor holds for CAM output, as the window shows it at
// start-up and Browse starts from. Throws Failure.
std::string HostFolderText(host::Application& app);

}  // namespace quorvane::exporting
