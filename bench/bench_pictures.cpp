// The time of the report's pictures: the stack-up of a 32-layer board with
// every one of its 496 spans and
// the 11 drill maps of a 12-layer board of 100,000 vias, each built as a
// picture, written as SVG text and drawn by the platform's renderer
// (QPainter on Linux, GDI on Windows); the maps also as Gerber and as DXF
// drawings, the file text included, and both as PDF pages, the font subset
// and the file included. Prints figures; checks nothing.
//
//   build/bin/bench_pictures [--vias V] [--rounds R]

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/picture_renderer.h"
#include "export/report/picture_dxf.h"
#include "export/report/picture_gerber.h"
#include "export/report/picture_pdf.h"
#include "export/report/picture_svg.h"
#include "export/report/report_svg.h"
#include "export/run.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::Median;
using quorvane::bench::MsSince;
namespace ex = quorvane::exporting;
namespace pic = quorvane::exporting::picture;

// Every span s-e of the layers in use, the stack-up's worst case: 496 bars
// on 32 layers.
quorvane::sim::Board EverySpanBoard(std::int32_t layers) {
  quorvane::sim::Board board;
  board.units = quorvane::sim::FileUnits::Metric;
  board.maximumLayer = layers;
  for (std::int32_t n = 1; n <= layers; ++n) board.layerNames[n] = "Layer " + std::to_string(n);
  double x = 0;
  for (std::int32_t s = 1; s < layers; ++s) {
    for (std::int32_t e = s + 1; e <= layers; ++e) {
      board.viaDefinitions.push_back(quorvane::sim::ViaDefinition{
          "S" + std::to_string(s) + "_" + std::to_string(e), 0.1 + 0.05 * (e - s), s, e, {}});
      for (std::int32_t k = 0; k < (s + e) % 4 + 1; ++k) {
        board.vias.push_back(
            quorvane::sim::ViaInstance{board.viaDefinitions.size() - 1, x, 2.0 * k, "GND"});
        x += 1.27;
      }
    }
  }
  return board;
}

// The record of the whole run on a board, in process.
ex::RunRecord RecordOf(const quorvane::sim::Board& board) {
  auto sim = std::make_shared<quorvane::sim::SimApplication>();
  sim->OpenBoard(board, "/bench/generated.pcb");
  quorvane::host::HostState host;
  host.attach = [sim] { return std::shared_ptr<quorvane::host::Application>(sim); };
  quorvane::testsupport::FakeServices fake;
  quorvane::testsupport::TempFolder out;
  quorvane::testsupport::TempFolder scratch;
  std::string exportFolder;
  std::int32_t viaCount = 0;
  const std::string scratchText = scratch.FolderText();
  ex::RunContext context{host, fake.services, scratchText, exportFolder, viaCount};
  ex::RunRecord record;
  context.record = &record;
  ex::RunInputs inputs;
  inputs.exportFolder = out.FolderText();
  inputs.sizeLimit = "0";
  inputs.offsetX = "0";
  inputs.offsetY = "0";
  inputs.prefix = "PVias";
  quorvane::exporting::NullRunView view;
  if (ex::cmdRun(context, inputs, view) != ex::RunOutcome::kCompleted) {
    std::printf("run did not complete\n");
  }
  return record;
}

struct Figures {
  std::vector<double> build, svg, draw, gerber, pdf, dxf;
};

void Print(const char* what, const Figures& f) {
  std::printf("%-28s build %8.2f ms   SVG %8.2f ms   %s %8.2f ms\n", what, Median(f.build),
              Median(f.svg), quorvane::bench::RendererName(), Median(f.draw));
}

}  // namespace

int main(int argc, char** argv) {
  quorvane::bench::StartRenderer(argc, argv);
  const auto [maps, rounds] =
      quorvane::bench::ReadBoardArguments(argc, argv, {{.layers = 12, .vias = 100000}, 5});
  const std::int32_t stackLayers = 32;

  const ex::RunRecord stackRecord = RecordOf(EverySpanBoard(stackLayers));
  const ex::DrillReport stackReport = ex::BuildDrillReport(stackRecord);
  const ex::RunRecord mapRecord = RecordOf(quorvane::sim::GenerateBoard(maps));
  const ex::DrillReport mapReport = ex::BuildDrillReport(mapRecord);
  std::size_t hits = 0;
  for (const ex::ReportPair& p : mapReport.pairs) hits += static_cast<std::size_t>(p.hits);

  Figures stackup, all;
  long sink = 0;
  std::size_t bytes = 0;
  std::size_t stackupPdfBytes = 0;
  std::size_t mapPdfBytes = 0;
  for (int r = 0; r < rounds; ++r) {
    auto t = Clock::now();
    const pic::Picture picture = ex::StackupPicture(stackReport);
    stackup.build.push_back(MsSince(t));
    t = Clock::now();
    bytes = pic::SvgText(picture).size();
    stackup.svg.push_back(MsSince(t));
    t = Clock::now();
    sink += quorvane::bench::DrawPicture(picture);
    stackup.draw.push_back(MsSince(t));
    t = Clock::now();
    stackupPdfBytes = pic::PicturePdf(picture, "").size();
    stackup.pdf.push_back(MsSince(t));

    double build = 0, svg = 0, draw = 0, gerber = 0, pdf = 0, dxf = 0;
    mapPdfBytes = 0;
    for (std::size_t k = 0; k < mapReport.pairs.size(); ++k) {
      t = Clock::now();
      const pic::Picture map = ex::DrillMapPicture(mapReport, mapRecord, k);
      build += MsSince(t);
      t = Clock::now();
      sink += static_cast<long>(pic::SvgText(map).size());
      svg += MsSince(t);
      t = Clock::now();
      sink += quorvane::bench::DrawPicture(map);
      draw += MsSince(t);
      t = Clock::now();
      sink += static_cast<long>(
          pic::GerberText(pic::GerberDrawingOf(map), "Drillmap", "", mapReport.designName).size());
      gerber += MsSince(t);
      t = Clock::now();
      mapPdfBytes += pic::PicturePdf(map, "").size();
      pdf += MsSince(t);
      t = Clock::now();
      sink += static_cast<long>(
          pic::DxfText(map, {{"hits", pic::kDxfSymbolLayer}, {"legend", pic::kDxfLegendLayer}})
              .size());
      dxf += MsSince(t);
    }
    all.build.push_back(build);
    all.svg.push_back(svg);
    all.draw.push_back(draw);
    all.gerber.push_back(gerber);
    all.pdf.push_back(pdf);
    all.dxf.push_back(dxf);
  }
  std::printf("stack-up: %d layers, %zu spans, %zu bytes of SVG\n", stackLayers,
              stackReport.spans.size(), bytes);
  std::printf("maps: %d layers, %d vias, %zu maps, %zu hits; %d rounds (median)\n", maps.layers,
              maps.vias, mapReport.pairs.size(), hits, rounds);
  Print("stack-up", stackup);
  Print("all maps", all);
  std::printf("%-28s Gerber %8.2f ms\n", "all maps", Median(all.gerber));
  std::printf("%-28s PDF %8.2f ms, %zu bytes\n", "stack-up", Median(stackup.pdf), stackupPdfBytes);
  std::printf("%-28s PDF %8.2f ms, %zu bytes\n", "all maps", Median(all.pdf), mapPdfBytes);
  std::printf("%-28s DXF %8.2f ms\n", "all maps", Median(all.dxf));
  std::printf("(%ld)\n", sink % 10);
  quorvane::bench::StopRenderer();
  return 0;
}
