#include "sim/model/sim_design.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "platform/editor_text.h"
#include "sim/model/board_reader.h"
#include "sim/model/board_writer.h"
#include "sim/model/file_io.h"
#include "sim/model/units.h"
#include "sim/model/via_import.h"

namespace quorvane::sim::detail {

namespace {

class SimVia;

// All via objects of one enumeration live in one block, so that handing out
// a hundred thousand of them costs one allocation.
struct ViaBlock {
  std::shared_ptr<SimCore> core;
  std::shared_ptr<OpenDesign> design;
  std::vector<SimVia> vias;
};

class SimVia final : public host::Via {
 public:
  SimVia(const ViaBlock* block, std::size_t index) : block_(block), index_(index) {}

  std::string Name() override {
    Enter(Op::ViaName);
    return Definition().name;
  }
  std::int32_t StartLayer() override {
    Enter(Op::ViaStartLayer);
    return StartLayerOf(Board(), Definition());
  }
  std::int32_t EndLayer() override {
    Enter(Op::ViaEndLayer);
    return EndLayerOf(Board(), Definition());
  }
  double DrillSize() override {
    Enter(Op::ViaDrillSize);
    return ToDesignUnit(Definition().drill);
  }
  double PositionX() override {
    Enter(Op::ViaPositionX);
    return ToDesignUnit(Instance().x);
  }
  double PositionY() override {
    Enter(Op::ViaPositionY);
    return ToDesignUnit(Instance().y);
  }

 private:
  void Enter(Op op) const { block_->core->Enter(op); }
  const sim::Board& Board() const { return block_->design->board; }
  const ViaInstance& Instance() const { return Board().vias[index_]; }
  const ViaDefinition& Definition() const { return Board().viaDefinitions[Instance().definition]; }
  double ToDesignUnit(double fileValue) const {
    return ConvertLength(fileValue, Board().units, Board().designUnit);
  }

  const ViaBlock* block_;
  std::size_t index_;
};

class SimViaCollection final : public host::ViaCollection {
 public:
  SimViaCollection(std::shared_ptr<SimCore> core, std::shared_ptr<OpenDesign> design)
      : core_(std::move(core)), design_(std::move(design)) {}

  std::int32_t Count() override {
    core_->Enter(Op::ViasCount);
    const std::size_t n = design_->board.vias.size();
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw Failure::Overflow();
    }
    return static_cast<std::int32_t>(n);
  }

  std::vector<std::shared_ptr<host::Via>> Items() override {
    core_->Enter(Op::ViasItems);
    if (items_.empty() && !design_->board.vias.empty()) Build();
    return items_;
  }

 private:
  void Build() {
    auto block = std::make_shared<ViaBlock>();
    block->core = core_;
    block->design = design_;
    const std::size_t n = design_->board.vias.size();
    block->vias.reserve(n);
    for (std::size_t i = 0; i < n; ++i) block->vias.emplace_back(block.get(), i);
    items_.reserve(n);
    for (SimVia& via : block->vias) items_.emplace_back(block, &via);
  }

  std::shared_ptr<SimCore> core_;
  std::shared_ptr<OpenDesign> design_;
  std::vector<std::shared_ptr<host::Via>> items_;
};

class SimDesign final : public host::Design {
 public:
  SimDesign(std::shared_ptr<SimCore> core, std::shared_ptr<OpenDesign> design)
      : core_(std::move(core)), design_(std::move(design)) {}

  std::string FullName() override { return Open(Op::DocFullName).fullName; }
  std::string Name() override { return Open(Op::DocName).name; }
  std::int32_t ElectricalLayerCount() override {
    return Open(Op::DocElectricalLayerCount).board.maximumLayer;
  }
  std::int16_t unit() override { return UnitCode(Open(Op::DocUnit).board.designUnit); }

  void setUnit(std::int16_t code) override {
    OpenDesign& d = Open(Op::DocSetUnit);
    const auto units = UnitsFromCode(code);
    if (!units) throw Failure(err::kInvalidCall, "Invalid procedure call or argument");
    d.board.designUnit = *units;
  }

  std::shared_ptr<host::ViaCollection> Vias() override {
    Open(Op::DocVias);
    return std::make_shared<SimViaCollection>(core_, design_);
  }

  std::string LayerName(std::int16_t n) override {
    const OpenDesign& d = Open(Op::DocLayerName);
    if (n < 1 || n > d.board.maximumLayer) throw Failure(err::kSubscript, "Subscript out of range");
    return LayerNameOf(d.board, n);
  }

  // The flags select nothing here: the stand-in always writes what it holds.
  void ExportASCII(const std::string& path, std::int16_t) override {
    WriteBoard(Open(Op::DocExportASCII).board, path);
  }

  void ImportNetList(const std::string& path) override {
    OpenDesign& d = Open(Op::DocImportNetList);
    ReadOptions options;
    options.requireLayerCount = false;
    // Read as the editor reads it: in the system's code page on Windows.
    MergeViaDefinitions(d.board,
                        ParseBoard(platform::FromEditorCodePage(ReadTextFile(path)), options));
  }

 private:
  OpenDesign& Open(Op op) {
    core_->Enter(op);
    if (!design_) throw Failure::ObjectMissing();
    return *design_;
  }

  std::shared_ptr<SimCore> core_;
  std::shared_ptr<OpenDesign> design_;
};

}  // namespace

std::shared_ptr<host::Design> MakeDesign(std::shared_ptr<SimCore> core,
                                         std::shared_ptr<OpenDesign> design) {
  return std::make_shared<SimDesign>(std::move(core), std::move(design));
}

}  // namespace quorvane::sim::detail
