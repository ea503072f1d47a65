#include "export/output_clash.h"

#include <filesystem>
#include <system_error>

#include "export/file_replace.h"
#include "export/stale_files.h"
#include "platform/file_access.h"
#include "platform/file_names.h"

namespace quorvane::exporting {
namespace fs = std::filesystem;
namespace {

// Where a write to path lands: links followed to their end, then the path
// made absolute and plain ("a/./b", "a/../a/b" and a linked folder all name
// the file they lead to).
fs::path WrittenAt(const std::string& path) {
  fs::path target = platform::PathFromUtf8(path);
  try {
    target = platform::PathFromUtf8(ResolvedTarget(path));
  } catch (...) {
    // A chain that loops is refused when the file is staged; here it stands
    // for itself.
  }
  std::error_code ec;
  fs::path place = fs::weakly_canonical(target, ec);
  if (ec) place = fs::absolute(target, ec).lexically_normal();
  return place.make_preferred();
}

bool SamePlace(const fs::path& a, const fs::path& b) {
  return platform::SamePathText(platform::Utf8FromPath(a), platform::Utf8FromPath(b));
}

// Two names of one existing file the path texts do not show: a hard link,
// or another letter case where the file system ignores it.
bool SameExistingFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

bool StartsWithText(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && platform::SamePathText(text.substr(0, start.size()), start);
}

bool EndsWithText(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         platform::SamePathText(text.substr(text.size() - end.size()), end);
}

// A name of the family: prefix, "k-(k+1)", suffix.
bool FamilyName(const std::string& name, const RunOutput& family) {
  if (name.size() < family.prefix.size() + family.suffix.size()) return false;
  if (!StartsWithText(name, family.prefix) || !EndsWithText(name, family.suffix)) return false;
  return IsLayerPairText(std::string_view(name).substr(
      family.prefix.size(), name.size() - family.prefix.size() - family.suffix.size()));
}

// The places an output writes that can be told now: the file's, or those
// of the family's files that exist already (which may be links elsewhere).
struct Places {
  std::vector<fs::path> written;  // where each write lands
  std::vector<fs::path> given;    // the same files as named, for SameExistingFile
};

Places PlacesOf(const RunOutput& output) {
  Places places;
  if (!output.family) {
    places.written.push_back(WrittenAt(output.path));
    places.given.push_back(platform::PathFromUtf8(output.path));
    return places;
  }
  for (const std::string& name :
       platform::FileNamesIn(output.path).value_or(std::vector<std::string>{})) {
    if (!FamilyName(name, output)) continue;
    const fs::path file = platform::PathFromUtf8(output.path) / platform::PathFromUtf8(name);
    places.written.push_back(WrittenAt(platform::Utf8FromPath(file)));
    places.given.push_back(file);
  }
  return places;
}

// Whether a write landing at place makes one of family's files, existing or
// not: the family's folder and a name of its form.
bool InFamily(const fs::path& place, const RunOutput& family) {
  return SamePlace(place.parent_path(), WrittenAt(family.path)) &&
         FamilyName(platform::Utf8FromPath(place.filename()), family);
}

bool Clash(const RunOutput& a, const Places& pa, const RunOutput& b, const Places& pb) {
  for (std::size_t i = 0; i < pa.written.size(); ++i) {
    for (std::size_t j = 0; j < pb.written.size(); ++j) {
      if (SamePlace(pa.written[i], pb.written[j]) || SameExistingFile(pa.given[i], pb.given[j])) {
        return true;
      }
    }
    if (b.family && InFamily(pa.written[i], b)) return true;
  }
  // Two families never share a name: the drill files end in ".drl", the
  // maps in "-map.svg" or "-map.gbr".
  if (a.family && !b.family) {
    for (const fs::path& place : pb.written) {
      if (InFamily(place, a)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> OutputClash(const std::vector<RunOutput>& outputs) {
  std::vector<Places> places;
  places.reserve(outputs.size());
  for (const RunOutput& output : outputs) places.push_back(PlacesOf(output));
  // The drill files and the job file among themselves are the writer's to
  // check, for the window's runs as for these: it refuses a set whose files
  // are one file.
  const auto ownFile = [](const RunOutput& output) {
    return output.what == kDrillFilesWhat || output.what == kJobFileWhat;
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (ownFile(outputs[i]) && ownFile(outputs[j])) continue;
      if (Clash(outputs[i], places[i], outputs[j], places[j])) {
        return outputs[i].what + ": '" + outputs[i].path + "' is also " + outputs[j].what;
      }
    }
  }
  return std::nullopt;
}

RunOutput OneFile(const std::string& what, const std::string& path) {
  RunOutput output;
  output.what = what;
  output.path = path;
  return output;
}

RunOutput DrillFileFamily(const std::string& exportFolder, const std::string& prefix) {
  return {kDrillFilesWhat, exportFolder, true, prefix, ".drl"};
}

RunOutput MapFamily(const std::string& mapsFolder, const std::string& prefix,
                    const std::string& suffix) {
  return {kMapsWhat, mapsFolder, true, prefix, suffix};
}

}  // namespace quorvane::exporting
