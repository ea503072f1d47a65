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
  // The Gerber drill drawings the same run writes, as paths from the job
  // file's folder with "/" between folders.
  std::vector<std::string> drawingPaths;
  std::string projectGuid;  // ProjectGuid of the design file
  std::string revision;     // DesignRevision of the design file
};

// The whole JSON text. Every design text is escaped; the file list has
// exactly one entry per written file and drawing. There is no
// MaterialStackup: the editor tells the layers' names but no thickness,
// and copper without dielectrics or thicknesses describes a board no maker
// can build, so the maker's own stack-up must stand.
std::string JobFileText(const JobFile& job);

// The project's GUID in the form the attribute conventions ask for (RFC
// 4122, version 4, lower case): the bits come from the design file's full
// name rather than from chance, so that every run on one design file names
// the same project and another file another one.
std::string ProjectGuid(const std::string& designFile);

// The project's revision: the design file's last change, ISO 8601 in UTC
// ("2026-12-25T12:04:30Z"), since the editor keeps no revision of its own
// and a new version of the design is a new change of its file. "" when the
// file cannot be looked at.
std::string DesignRevision(const std::string& designFile);

// The job file of a run that writes the files names (full paths) into
// exportFolder, and its Gerber drill drawings into drawingsFolder ("" for
// none).
JobFile RunJobFile(const RunAttributes& run, std::vector<std::string> layerNames,
                   const std::vector<std::string>& names, const std::string& exportFolder,
                   const std::string& drawingsFolder);

// The last parts of the run's full file names, as the job file lists them.
std::vector<std::string> FileNamesOf(const std::vector<std::string>& paths);

}  // namespace quorvane::exporting
