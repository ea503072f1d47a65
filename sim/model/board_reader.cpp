#include "sim/model/board_reader.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "sim/model/file_io.h"
#include "sim/model/tokens.h"
#include "sim/model/units.h"

namespace quorvane::sim {

namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::optional<double> ToDouble(std::string_view s) {
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Whether s is written as a number at all, also as one that is of no use:
// "nan", "inf" or a value beyond the range of a double. A corner line tells
// itself from a pin pair line by this.
bool WrittenAsNumber(std::string_view s) {
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return end == s.data() + s.size() && (ec == std::errc() || ec == std::errc::result_out_of_range);
}

std::optional<std::int32_t> ToInt(std::string_view s) {
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// "*VIA*" of "*VIA*  ITEMS"; empty when the line opens no section.
std::string_view SectionName(std::string_view line) {
  if (line.size() < 2 || line[0] != '*') return {};
  const auto close = line.find('*', 1);
  if (close == std::string_view::npos) return {};
  return line.substr(0, close + 1);
}

// A route corner kept until the whole file is read, so that corners may name
// definitions wherever the *VIA* section stands.
struct Corner {
  double x;
  double y;
  std::size_t signal;
  std::size_t firstName;
  std::size_t nameCount;
};

struct ViaKey {
  double x;
  double y;
  std::size_t definition;
  bool operator==(const ViaKey&) const = default;
};

struct ViaKeyHash {
  std::size_t operator()(const ViaKey& k) const noexcept {
    const std::hash<double> h;
    std::size_t seed = h(k.x);
    seed ^= h(k.y) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= k.definition + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
  }
};

class Parser {
 public:
  Parser(std::string_view text, const ReadOptions& options) : rest_(text), options_(options) {
    // Editors on Windows may save the file with a UTF-8 byte-order mark.
    if (rest_.starts_with("\xEF\xBB\xBF")) rest_.remove_prefix(3);
  }

  Board Run() {
    std::string_view line;
    if (!NextLine(line)) {
      line_ = 1;
      Fail("expected the header !PADS-POWERPCB-V<version>-<UNITS>!");
    }
    ReadHeader(line);
    bool sawEnd = false;
    while (NextLine(line)) {
      const std::string_view section = SectionName(line);
      if (section == "*REMARK*") continue;
      if (!section.empty() && !(section_ == Section::Route && section == "*SIGNAL*")) {
        EndSection();
        if (section == "*END*") {
          sawEnd = true;
          break;
        }
        BeginSection(section);
        continue;
      }
      switch (section_) {
        case Section::Pcb:
          PcbLine(line);
          break;
        case Section::Via:
          ViaLine(line);
          break;
        case Section::Route:
          RouteLine(line, section == "*SIGNAL*");
          break;
        case Section::Misc:
          MiscLine(line);
          break;
        case Section::Other:
          break;
      }
    }
    if (!sawEnd) Fail("the file ends without *END*; it is cut short");
    if (options_.requireLayerCount && !sawLayerCount_) {
      Fail("no MAXIMUMLAYER in the *PCB* section");
    }
    std::erase_if(board_.layerNames, [this](const auto& entry) {
      return entry.first < 1 || entry.first > board_.maximumLayer;
    });
    PlaceVias();
    return std::move(board_);
  }

 private:
  enum class Section { Other, Pcb, Via, Route, Misc };

  [[noreturn]] void Fail(const std::string& reason) const {
    throw Failure(kInvalidFileFormat, "line " + std::to_string(line_) + ": " + reason);
  }

  // Lines end in LF, CR LF or a lone CR (as old Mac editors save them).
  bool NextLine(std::string_view& line) {
    if (rest_.empty()) return false;
    std::size_t end = 0;
    while (end < rest_.size() && rest_[end] != '\n' && rest_[end] != '\r') ++end;
    line = rest_.substr(0, end);
    std::size_t next = end;
    if (next < rest_.size()) {
      const bool crLf = rest_[next] == '\r' && next + 1 < rest_.size() && rest_[next + 1] == '\n';
      next += crLf ? 2 : 1;
    }
    rest_.remove_prefix(next);
    ++line_;
    return true;
  }

  // A length in the file's units that every design unit can hand out.
  double Length(std::string_view text, std::string_view what) const {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    const bool whole = !text.empty() && end == text.data() + text.size();
    if (!whole) Fail(std::string(what) + " is not a number");
    if (ec == std::errc::result_out_of_range) Fail(std::string(what) + " is out of range");
    if (ec != std::errc() || !std::isfinite(v)) Fail(std::string(what) + " is not a number");
    // Mils give the largest numbers of the design units.
    if (!std::isfinite(ConvertLength(v, board_.units, FileUnits::Mils))) {
      Fail(std::string(what) + " is out of range");
    }
    return v;
  }

  // !PADS-POWERPCB-V10.0-BASIC! DESIGN DATABASE ASCII FILE 1.0
  void ReadHeader(std::string_view line) {
    const auto close = line.find('!', 1);
    if (!line.starts_with("!PADS-") || close == std::string_view::npos) {
      Fail("expected the header !PADS-POWERPCB-V<version>-<UNITS>!");
    }
    const std::string_view inner = line.substr(1, close - 1);
    const auto dash = inner.rfind('-');
    const std::string_view unitsName = inner.substr(dash + 1);
    const std::string_view product = inner.substr(0, dash);
    const auto v = product.rfind("-V");
    if (v == std::string_view::npos || v + 2 == product.size()) Fail("the header has no version");
    const auto units = UnitsFromName(unitsName);
    if (!units) Fail("unknown units '" + std::string(unitsName) + "' in the header");
    board_.units = *units;
    board_.version = std::string(product.substr(v + 2));
  }

  void BeginSection(std::string_view name) {
    if (name == "*PCB*") {
      section_ = Section::Pcb;
    } else if (name == "*VIA*") {
      section_ = Section::Via;
    } else if (name == "*ROUTE*") {
      section_ = Section::Route;
    } else if (name == "*MISC*") {
      section_ = Section::Misc;
      depth_ = 0;
      layerDataDepth_ = 0;
      awaitingLayerData_ = false;
      layer_.reset();
    } else {
      // *TESTPOINT* among them: it repeats vias that the routes already hold.
      section_ = Section::Other;
    }
  }

  void EndSection() {
    if (section_ == Section::Via && stackLinesLeft_ > 0) MissingStackLines();
  }

  void PcbLine(std::string_view line) {
    SplitTokens(line, tokens_);
    if (!tokens_.empty() && tokens_[0] == "UNITS") {
      const auto value = tokens_.size() > 1 ? ToInt(tokens_[1]) : std::nullopt;
      const auto unit = value ? UnitsFromUnitsLine(*value) : std::nullopt;
      if (!unit) Fail("UNITS is not 0 (mils), 1 (metric) or 2 (inches)");
      board_.designUnit = *unit;
      return;
    }
    if (tokens_.empty() || tokens_[0] != "MAXIMUMLAYER") return;
    const auto n = tokens_.size() > 1 ? ToInt(tokens_[1]) : std::nullopt;
    if (!n) Fail("MAXIMUMLAYER is not a number");
    if (*n < 0) Fail("MAXIMUMLAYER is negative");
    board_.maximumLayer = *n;
    sawLayerCount_ = true;
  }

  void MissingStackLines() const {
    const ViaDefinition& def = board_.viaDefinitions.back();
    const std::size_t wanted = def.stackLines.size() + static_cast<std::size_t>(stackLinesLeft_);
    Fail("via '" + def.name + "' needs " + std::to_string(wanted) + " stack lines, found " +
         std::to_string(def.stackLines.size()));
  }

  void ViaLine(std::string_view line) {
    const std::string_view text = Trim(line);
    if (stackLinesLeft_ > 0) {
      if (text.empty()) MissingStackLines();
      StackLine(text);
      return;
    }
    if (text.empty()) return;
    SplitTokens(text, tokens_);
    const std::string name(tokens_[0]);
    if (tokens_.size() < 3) Fail("via definition '" + name + "' needs NAME DRILL STACKLINES");
    if (tokens_.size() == 4) Fail("via '" + name + "' has a start layer but no end layer");
    ViaDefinition def;
    def.name = name;
    def.drill = Length(tokens_[1], "drill of via '" + name + "'");
    const auto count = ToInt(tokens_[2]);
    if (!count || *count < 0) Fail("stack line count of via '" + name + "' is not a number");
    if (tokens_.size() >= 5) {
      const auto start = ToInt(tokens_[3]);
      const auto end = ToInt(tokens_[4]);
      if (!start) Fail("start layer of via '" + name + "' is not a number");
      if (!end) Fail("end layer of via '" + name + "' is not a number");
      def.startLayer = *start;
      def.endLayer = *end;
    }
    if (!definitionNames_.insert(def.name).second) Fail("via '" + name + "' is defined twice");
    board_.viaDefinitions.push_back(std::move(def));
    stackLinesLeft_ = *count;
  }

  // LEVEL SIZE SHAPE [...]
  void StackLine(std::string_view text) {
    ViaDefinition& def = board_.viaDefinitions.back();
    SplitTokens(text, tokens_);
    if (tokens_.size() < 3) Fail("stack line of via '" + def.name + "' needs LEVEL SIZE SHAPE");
    if (!ToInt(tokens_[0])) Fail("stack line level of via '" + def.name + "' is not a number");
    if (!ToDouble(tokens_[1])) Fail("pad size of via '" + def.name + "' is not a number");
    def.stackLines.emplace_back(text);
    --stackLinesLeft_;
  }

  // *SIGNAL* NAME FLAGS COLOR, then pin pairs REF.PIN REF.PIN and corners
  // X Y LAYER WIDTH FLAGS [ARCDIR/VIANAME] [THERMAL] [TEARDROP ...].
  void RouteLine(std::string_view line, bool signalLine) {
    SplitTokens(line, tokens_);
    if (signalLine) {
      signals_.emplace_back(tokens_.size() > 1 ? tokens_[1] : std::string_view());
      return;
    }
    if (tokens_.empty() || !WrittenAsNumber(tokens_[0])) return;  // a pin pair
    if (tokens_.size() < 5) Fail("route corner needs X Y LAYER WIDTH FLAGS");
    const double x = Length(tokens_[0], "route corner X");
    const double y = Length(tokens_[1], "route corner Y");
    if (tokens_.size() == 5) return;  // a plain bend
    if (signals_.empty()) signals_.emplace_back();
    corners_.push_back({x, y, signals_.size() - 1, names_.size(), tokens_.size() - 5});
    names_.insert(names_.end(), tokens_.begin() + 5, tokens_.end());
  }

  // LAYER DATA { LAYER n { LAYER_NAME name ... } ... }, braces on lines of
  // their own, other blocks nested anywhere.
  void MiscLine(std::string_view line) {
    const std::string_view text = Trim(line);
    if (text == "{") {
      ++depth_;
      if (awaitingLayerData_) {
        layerDataDepth_ = depth_;
        awaitingLayerData_ = false;
      }
      return;
    }
    if (text == "}") {
      if (depth_ == 0) Fail("unmatched '}'");
      if (depth_ == layerDataDepth_) layerDataDepth_ = 0;
      if (depth_ == layerDataDepth_ + 1) layer_.reset();
      --depth_;
      return;
    }
    awaitingLayerData_ = false;
    SplitTokens(text, tokens_);
    if (tokens_.empty()) return;
    if (depth_ == 0 && tokens_.size() == 2 && tokens_[0] == "LAYER" && tokens_[1] == "DATA") {
      awaitingLayerData_ = true;
      return;
    }
    if (layerDataDepth_ == 0) return;
    if (depth_ == layerDataDepth_ && tokens_[0] == "LAYER") {
      layer_ = tokens_.size() > 1 ? ToInt(tokens_[1]) : std::nullopt;
      if (!layer_) Fail("LAYER number is not a number");
    } else if (depth_ == layerDataDepth_ + 1 && layer_ && tokens_[0] == "LAYER_NAME") {
      board_.layerNames[*layer_] = std::string(Trim(text.substr(tokens_[0].size())));
    }
  }

  // One via per distinct position and definition, in the order of the first
  // corner that names it.
  void PlaceVias() {
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < board_.viaDefinitions.size(); ++i) {
      byName.emplace(board_.viaDefinitions[i].name, i);
    }
    std::unordered_set<ViaKey, ViaKeyHash> seen;
    seen.reserve(corners_.size());
    for (const Corner& c : corners_) {
      for (std::size_t k = 0; k < c.nameCount; ++k) {
        const auto it = byName.find(names_[c.firstName + k]);
        if (it == byName.end()) continue;  // THERMAL, TEARDROP, CW and the like
        if (seen.insert({c.x, c.y, it->second}).second) {
          board_.vias.push_back({it->second, c.x, c.y, std::string(signals_[c.signal])});
        }
        break;
      }
    }
  }

  std::string_view rest_;
  ReadOptions options_;
  std::size_t line_ = 0;
  Board board_;
  Section section_ = Section::Other;
  Tokens tokens_;
  bool sawLayerCount_ = false;
  // *VIA*
  std::int32_t stackLinesLeft_ = 0;
  std::unordered_set<std::string> definitionNames_;
  // *ROUTE*
  std::vector<std::string_view> signals_;
  std::vector<std::string_view> names_;
  std::vector<Corner> corners_;
  // *MISC*
  int depth_ = 0;
  int layerDataDepth_ = 0;
  bool awaitingLayerData_ = false;
  std::optional<std::int32_t> layer_;
};

}  // namespace

Board ParseBoard(std::string_view text, const ReadOptions& options) {
  return Parser(text, options).Run();
}

Board ReadBoard(const std::string& path, const ReadOptions& options) {
  const std::string text = ReadTextFile(path);
  return ParseBoard(text, options);
}

}  // namespace quorvane::sim
