// Writes the files that readers nobody here wrote are checked on: for every
// generated board of drill_cases.h, its drill files without and with the
// file attributes, the job file, and the Gerber drill drawings, through the
// same run as the windows (in process, on the stand-in editor's model).
// The design name holds the characters that the attributes and the job file
// must escape. manifest.tsv lists what the checks compare:
//   drill  <case>  <plain file>  <attributed file>  <FileFunction>  <holes>
//   map    <case>  <drawing>  <strokes drawn>
//   job    <case>  <job file>  <layers>  <design name>
//   dxf    <case>  <DXF drawing>  <drill file>  <heading>
//   format <case>  <drill file>  <mm|inch>  <integer digits>  <decimal digits>
//          <zeros word>  <holes file>
// and one case again in every drill file format, each file with a holes
// file: per hole "hole <tool size> <x> <y> <true x> <true y>", in the
// file's unit, the first three as the maps take the file (FileCoordinateMm),
// the true ones as the editor gave them after offsets.
// Usage: write_reader_files FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "export/file_attributes.h"
#include "export/report/drill_map_gerber.h"
#include "export/report/report_files.h"
#include "export/report/report_svg.h"
#include "export/run.h"
#include "sim/model/sim_application.h"
#include "tests/export/drill_cases.h"
#include "tests/export/drill_formats.h"
#include "tests/support/fake_services.h"

namespace {

using namespace quorvane;
namespace fs = std::filesystem;

bool RunCase(const testsupport::DrillCase& c, const fs::path& board, const fs::path& out,
             bool attributes, exporting::RunRecord* record,
             const exporting::DrillFormat& format = {}, const fs::path& drawings = {}) {
  auto sim = std::make_shared<sim::SimApplication>();
  sim->OpenBoard(board.string());
  host::HostState host;
  host.attach = [sim] { return std::shared_ptr<host::Application>(sim); };
  testsupport::FakeServices fakes;
  fs::create_directories(out);
  exporting::RunInputs inputs;
  inputs.exportFolder = out.string() + "/";
  inputs.prefix = "PVias";
  inputs.partialOnly = c.partialOnly;
  inputs.sizeLimit = c.sizeLimit;
  inputs.offsetX = c.offsetX;
  inputs.offsetY = c.offsetY;
  inputs.attributes = attributes;
  inputs.format = format;
  if (!drawings.empty()) inputs.drawingsFolder = drawings.string();
  std::string exportFolder;
  std::int32_t viaCount = 0;
  exporting::RunContext context{host, fakes.services, out.string() + "/", exportFolder, viaCount};
  context.record = record;
  exporting::NullRunView view;
  if (exporting::cmdRun(context, inputs, view) != exporting::RunOutcome::kCompleted) {
    std::cerr << c.name << ": the run did not complete:";
    for (const std::string& m : fakes.messages.shown) std::cerr << " [" << m << "]";
    std::cerr << '\n';
    return false;
  }
  return true;
}

std::size_t Holes(const fs::path& drill) {
  std::ifstream in(drill, std::ios::binary);
  std::size_t holes = 0;
  for (std::string line; std::getline(in, line);) holes += !line.empty() && line[0] == 'X';
  return holes;
}

std::string Fixed(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9f", v);
  return text;
}

// The case's drill files in every format, with what each hole must read as.
bool WriteFormatFiles(const testsupport::DrillCase& c, const fs::path& board,
                      const fs::path& folder, std::ostream& manifest) {
  for (const exporting::DrillFormat& f : testsupport::AllDrillFormats()) {
    const std::string combo = std::string(exporting::UnitsWord(f.units)) + "-" +
                              exporting::DigitsWord(f) + "-" + exporting::ZerosWord(f.zeros);
    const fs::path out = folder / "formats" / combo;
    exporting::RunRecord record;
    if (!RunCase(c, board, out, false, &record, f)) return false;
    const double perUnit = f.units == exporting::DrillUnits::kInches ? 25.4 : 1;
    for (std::size_t k = 0; k < record.fileNames.size(); ++k) {
      const fs::path holes = out / (fs::path(record.fileNames[k]).stem().string() + ".holes");
      std::ofstream list(holes, std::ios::binary);
      const exporting::LayerPair& pair = record.pairs[k];
      for (const exporting::DrillTool& tool : pair.Tools) {
        for (std::int32_t h = 0; h < tool.HitCount; ++h) {
          const exporting::ViaHit& hit =
              exporting::ToolHit(pair, tool, static_cast<std::size_t>(h));
          list << "hole\t" << Fixed(tool.Size / perUnit) << '\t'
               << Fixed(exporting::FileCoordinateMm(hit.X, f) / perUnit) << '\t'
               << Fixed(exporting::FileCoordinateMm(hit.Y, f) / perUnit) << '\t'
               << Fixed(hit.X / perUnit) << '\t' << Fixed(hit.Y / perUnit) << '\n';
        }
      }
      manifest << "format\t" << c.name << '-' << combo << '\t' << record.fileNames[k] << '\t'
               << exporting::UnitsWord(f.units) << '\t' << f.integerDigits << '\t'
               << f.decimalDigits << '\t' << exporting::ZerosWord(f.zeros) << '\t' << holes.string()
               << '\n';
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_reader_files FOLDER\n";
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]);
  fs::remove_all(root);
  fs::create_directories(root);
  std::ofstream manifest(root / "manifest.tsv", std::ios::binary);
  for (const testsupport::DrillCase& c : testsupport::DrillCases()) {
    const fs::path folder = root / c.name;
    fs::create_directories(folder);
    // The board's file name is the design's name.
    const fs::path board = folder / (std::string(c.name) + ", rev *2% \\ \xC3\xBC.asc");
    testsupport::WriteCaseBoard(c, board.string());

    exporting::RunRecord record;
    if (!RunCase(c, board, folder / "plain", false, nullptr) ||
        !RunCase(c, board, folder / "attributed", true, &record, {}, folder / "maps")) {
      return 1;
    }
    const exporting::DrillReport report = exporting::BuildDrillReport(record);
    const std::vector<std::string> maps = exporting::WriteDrillMaps(
        report, record, (folder / "maps").string(), exporting::MapFormat::kGerber);
    for (std::size_t k = 0; k < record.fileNames.size(); ++k) {
      const fs::path attributed = record.fileNames[k];
      const fs::path plain = folder / "plain" / attributed.filename();
      manifest << "drill\t" << c.name << '\t' << plain.string() << '\t' << attributed.string()
               << '\t' << exporting::PairFileFunction(k, record.fileNames.size()) << '\t'
               << Holes(plain) << '\n';
    }
    for (std::size_t k = 0; k < maps.size(); ++k) {
      manifest << "map\t" << c.name << '\t' << maps[k] << '\t'
               << exporting::DrillMapDrawing(report, record, k).strokes.size() << '\n';
    }
    // The DXF drawings, with a layer name past ASCII in every heading.
    exporting::RunRecord named = record;
    if (!named.layerNames.empty()) named.layerNames[0] += " \xC3\xBC\xCE\xA9";
    const exporting::DrillReport namedReport = exporting::BuildDrillReport(named);
    const std::vector<std::string> drawings = exporting::WriteDrillMaps(
        namedReport, named, (folder / "dxf").string(), exporting::MapFormat::kDxf);
    for (std::size_t k = 0; k < drawings.size(); ++k) {
      manifest << "dxf\t" << c.name << '\t' << drawings[k] << '\t' << record.fileNames[k] << '\t'
               << exporting::DrillMapPicture(namedReport, named, k).title << '\n';
    }
    manifest << "job\t" << c.name << '\t' << record.jobFile << '\t' << record.layerNames.size()
             << '\t' << record.designName << '\n';
    // Negative offsets and a board in mils: values that sit off every grid.
    if (std::string(c.name) == "l12_mils_partial_offsets" &&
        !WriteFormatFiles(c, board, folder, manifest)) {
      return 1;
    }
  }
  return manifest.good() ? 0 : 1;
}
