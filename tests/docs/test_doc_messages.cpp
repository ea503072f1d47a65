// The messages the documents quote are the ones the program shows: every
// quoted text of docs/*.md and README.md that begins like one of the run's
// messages below must be, word for word, a text (or one sentence of a text)
// that the run showed in these cases. "..." in a quote stands for any text,
// as the documents use it to shorten a name. A message whose wording
// changes fails here until the documents say it the new way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "export/drill_name_length.h"
#include "export/drill_writer.h"
#include "export/export_folder_text.h"
#include "export/run.h"
#include "export/stale_files.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/temp_board.h"
#ifdef _WIN32
#include "tests/support/win32/long_path_setting.h"
#endif

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

// How the run's messages begin; a quote beginning otherwise is prose.
const char* const kFamilies[] = {
    "WriteFiles: ",
    "Export finished with errors.",
    "No drill file was replaced.",
    "Completed. See ",
    "Older drill files not written by this run: ",
    "Another drill export is running.",
    "The export folder '",
    "The file name '",
};

// Wordings only one system shows; the other system's suite checks them.
bool ShownOnThisSystem(const std::string& quote) {
#ifdef _WIN32
  return quote.find("bytes in this folder") == std::string::npos;
#else
  return quote.find("Windows") == std::string::npos &&
         quote.find("characters in this folder") == std::string::npos;
#endif
}

std::string Collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// The text without its code: fenced blocks and `spans` quote file
// contents and command lines, whose quote marks would pair with the prose's.
std::string WithoutCode(const std::string& text) {
  std::string out;
  bool fenced = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (fenced) continue;
    bool span = false;
    for (char c : line) {
      if (c == '`') {
        span = !span;
      } else if (!span) {
        out += c;
      }
    }
    out += '\n';
  }
  return out;
}

// Every "..." span of the documents' prose, its line breaks made single
// blanks.
std::vector<std::pair<std::string, std::string>> QuotedTexts() {
  const char* source = std::getenv("QUORVANE_SOURCE_DIR");
  const fs::path root = source ? source : ".";
  std::vector<fs::path> files{root / "README.md"};
  for (const auto& entry : fs::directory_iterator(root / "docs")) {
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  }
  std::vector<std::pair<std::string, std::string>> quotes;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = Collapsed(WithoutCode(text.str()));
    for (std::size_t open = all.find('"'); open != std::string::npos;) {
      const std::size_t close = all.find('"', open + 1);
      if (close == std::string::npos) break;
      quotes.emplace_back(file.filename().string(), all.substr(open + 1, close - open - 1));
      open = all.find('"', close + 1);
    }
  }
  return quotes;
}

bool Matches(const std::string& quote, const std::string& shown) {
  std::string pattern;
  for (std::size_t i = 0; i < quote.size(); ++i) {
    if (quote.compare(i, 3, "...") == 0) {
      pattern += ".*";
      i += 2;
    } else if (std::string("\\^$.|?*+()[]{}").find(quote[i]) != std::string::npos) {
      pattern += std::string("\\") + quote[i];
    } else {
      pattern += quote[i];
    }
  }
  return std::regex_match(shown, std::regex(pattern));
}

// A view that takes a file away while the set is being put in place.
class SabotagingView : public testsupport::RecordingView {
 public:
  std::function<void(std::int32_t, std::int32_t)> onProgress;
  void SetProgress(std::int32_t done, std::int32_t total) override {
    if (onProgress) onProgress(done, total);
  }
};

class DocMessages : public testsupport::RunFixture {
 protected:
  DocMessages() : sim(std::make_shared<sim::SimApplication>()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this] { return std::shared_ptr<host::Application>(sim); };
    host.LayoutSession = sim;
  }

  // Runs once and keeps every text shown, and each of its sentences.
  void RunAndKeep(RunView& runView) {
    fakes.messages.shown.clear();
    RunContext context{host, fakes.services, scratch.path() + "/", exportFolder, viaCount};
    cmdRun(context, inputs, runView);
    for (const std::string& text : fakes.messages.shown) Keep(text);
  }
  void Keep(const std::string& text) {
    const std::string one = Collapsed(text);
    shown.insert(one);
    for (std::size_t start = 0, dot; (dot = one.find(". ", start)) != std::string::npos;
         start = dot + 2) {
      shown.insert(one.substr(start, dot + 1 - start));
      shown.insert(one.substr(dot + 2));
    }
  }

  std::shared_ptr<sim::SimApplication> sim;
  std::set<std::string> shown;
};

TEST_F(DocMessages, EveryQuotedMessageIsOneTheRunShows) {
  // A complete run, then one stopped by a read-only file of its set.
  RunAndKeep(view);
  const std::string third = out.path() + "/PVias3-4.drl";
  fs::permissions(third, fs::perms::owner_read, fs::perm_options::replace);
  RunAndKeep(view);
  fs::permissions(third, fs::perms::owner_read | fs::perms::owner_write);

  // A folder in a drill file's place: only regular files are replaced.
  fs::remove(out.path() + "/PVias2-3.drl");
  fs::create_directory(out.path() + "/PVias2-3.drl");
  RunAndKeep(view);
  fs::remove(out.path() + "/PVias2-3.drl");

  // A name taken after every check: a folder made where a new name was to
  // go, with the files before and after it there from before.
  SabotagingView sabotage;
  sabotage.onProgress = [this](std::int32_t done, std::int32_t total) {
    if (total == 3 && done == 3) fs::create_directories(out.path() + "/PVias2-3.drl/inside");
  };
  RunAndKeep(sabotage);
  fs::remove_all(out.path() + "/PVias2-3.drl");

  // A job file name past the folder's limit.
  inputs.prefix = std::string(246, 'P');
  inputs.attributes = true;
  RunAndKeep(view);
  // And a drill file's name past it.
  inputs.prefix = std::string(300, 'P');
  inputs.attributes = false;
  RunAndKeep(view);
  inputs = {};

  Keep(StaleFilesText({"PVias11-12.drl", "PVias12-13.drl"}));
  Keep(kAnotherRunText);
#ifdef _WIN32
  Keep(ExportFolderRefusal("C:\\Jobs\\CAM \\").value_or(""));
  {
    // Names past MAX_PATH while long paths are off.
    const testsupport::LongPathSetting off(0);
    std::string folder = out.path() + "\\" + std::string(250 - out.path().size(), 'd');
    fs::create_directory(platform::PathFromUtf8(folder));
    std::vector<LayerPair> pairs(1);
    pairs[0].Label = "1-2:  (Top --- Bottom )";
    WriteFiles(pairs, {folder + "\\PVias1-2.drl"}, fakes.services);
    for (const std::string& text : fakes.messages.shown) Keep(text);
    // The same name as the run says it before the editor is locked.
    Keep(DrillNameLengthRefusal(folder + "\\", "PVias", 0, false).value_or(""));
  }
#endif

  std::size_t checked = 0;
  for (const auto& [file, quote] : QuotedTexts()) {
    bool family = false;
    for (const char* stem : kFamilies) family |= quote.rfind(stem, 0) == 0;
    if (!family || !ShownOnThisSystem(quote)) continue;
    ++checked;
    bool found = false;
    for (const std::string& text : shown) found |= Matches(quote, text);
    EXPECT_TRUE(found) << file << " quotes \"" << quote << "\", which the run does not show";
  }
  EXPECT_GE(checked, 8u) << "the documents' messages were not found";
}

}  // namespace
}  // namespace quorvane::exporting
