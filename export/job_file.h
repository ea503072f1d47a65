#pragma once
// The job file beside the drill files: one JSON document that names every
// file of the run with what it drills, so that a CAM station loads the set
// as one job instead of reading meaning into file names.

#include <string>
#include <vector>

#include "export/file_attributes.h"

namespace quorvane::exporting {

// "<prefix>drill.gbrjob": the prefix of the drill files, so that two
// prefixes in one folder keep two jobs.
std::string JobFileName(const std::string& prefix);

struct JobFile {
  RunAttributes run;
  std::vector<std::string> layerNames;  // electrical layers 1 to n, top first
  // The drill files written, in pair order: pair i's file at fileNames[i],
  // named as the job file's folder sees them (no folder).
  std::vector<std::string> fileNames;
};

// The whole JSON text. Every design text is escaped; the file list has
// exactly one entry per written file.
std::string JobFileText(const JobFile& job);

// The last parts of the run's full file names, as the job file lists them.
std::vector<std::string> FileNamesOf(const std::vector<std::string>& paths);

}  // namespace quorvane::exporting
