/*
 * Reads a TrueType font from memory and writes a smaller one with just the glyphs asked for. The
 * constructor checks the table directory, keeps the table positions and picks a character map;
 * GlyphOf, Advance and Subset then read from the font data through those. A font that does not
 * hold together throws a Failure. Metrics come out in thousandths of the em, whatever units the
 * font uses.
 */
#include "export/report/pdf_truetype.h"

#include <algorithm>
#include <map>
#include <vector>

#include "host/failure.h"

namespace quorvane::exporting::pdf {
namespace {

[[noreturn]] void Bad(const std::string& what) {
  throw Failure(err::kInvalidCall, "The report's font cannot be used: " + what);
}

// Big-endian reads, checked against the end of the data: a cut or damaged
// font must fail, not read past its end.
std::uint32_t Read(std::string_view d, std::size_t at, int bytes) {
  if (at + static_cast<std::size_t>(bytes) > d.size()) Bad("a table runs past its end");
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
  return v;
}
std::uint16_t U16(std::string_view d, std::size_t at) {
  return static_cast<std::uint16_t>(Read(d, at, 2));
}
std::int16_t S16(std::string_view d, std::size_t at) {
  return static_cast<std::int16_t>(Read(d, at, 2));
}
std::uint32_t U32(std::string_view d, std::size_t at) { return Read(d, at, 4); }

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xff);
  out += static_cast<char>(v & 0xff);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xffff);
}
// Overwrites four bytes in place; out must already reach past at + 3.
void Set32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow, with a short last word
// filled up by zeros. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
std::uint32_t CheckSum(std::string_view table) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word = (word << 8) | (i + k < table.size() ? static_cast<unsigned char>(table[i + k]) : 0u);
    }
    sum += word;
  }
  return sum;
}

}  // namespace

TrueTypeFont::TrueTypeFont(std::string_view data) : data_(data) {
  const std::uint32_t version = U32(data_, 0);
  // The second value is the ASCII text "true", another tag for fonts with TrueType outlines.
  if (version != 0x00010000 && version != 0x74727565) Bad("not a TrueType font");
  const std::uint16_t count = U16(data_, 4);
  for (std::uint16_t i = 0; i < count; ++i) {
    // The directory starts after a 12-byte header and has 16 bytes per table: tag, checksum,
    // offset, length.
    const std::size_t at = 12 + 16u * i;
    const std::string tag(data_.substr(at, 4));
    const Table t{U32(data_, at + 8), U32(data_, at + 12)};
    // The sum is made in 64 bits, so a huge offset and length cannot wrap round and pass the
    // check.
    if (t.offset + static_cast<std::uint64_t>(t.length) > data_.size()) Bad(tag + " is cut");
    tables_[tag] = t;
  }
  // TableData gives an empty view for an absent table, so the required ones are checked here once.
  for (const char* needed : {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cmap"}) {
    if (!tables_.count(needed)) Bad(std::string("no ") + needed + " table");
  }
  const std::string_view head = TableData("head");
  unitsPerEm_ = U16(head, 18);
  if (unitsPerEm_ == 0) Bad("no units per em");
  // Zero means loca holds 16-bit offsets stored halved, anything else full 32-bit offsets.
  longLoca_ = S16(head, 50) != 0;
  glyphCount_ = U16(TableData("maxp"), 4);
  const std::string_view hhea = TableData("hhea");
  metricCount_ = U16(hhea, 34);
  if (metricCount_ == 0 || TableData("hmtx").size() < 4u * metricCount_) Bad("short hmtx");
  // Integer division drops the fraction towards zero: 1901 units of 2048 become 928.
  auto scaled = [this](int v) { return v * 1000 / static_cast<int>(unitsPerEm_); };
  ascent = scaled(S16(hhea, 4));
  descent = scaled(S16(hhea, 6));
  for (int k = 0; k < 4; ++k) bbox[k] = scaled(S16(head, 36 + 2u * k));
  // The ascent stands in where the font states no capital height; the OS/2 table has that field
  // from version 2 on, at bytes 88 and 89.
  capHeight = ascent;
  if (tables_.count("OS/2")) {
    const std::string_view os2 = TableData("OS/2");
    if (U16(os2, 0) >= 2 && os2.size() >= 90) capHeight = scaled(S16(os2, 88));
  }
  // A Windows Unicode subtable: the full repertoire (format 12) when there
  // is one, else the basic plane (format 4).
  const std::string_view cmap = TableData("cmap");
  const std::uint32_t cmapStart = tables_["cmap"].offset;
  // 0 means none found, which is unambiguous because the font's own header sits at offset 0. When
  // several subtables match, the last one counts.
  std::uint32_t basic = 0;
  for (std::uint16_t i = 0, n = U16(cmap, 2); i < n; ++i) {
    const std::uint16_t platform = U16(cmap, 4 + 8u * i);
    const std::uint16_t encoding = U16(cmap, 6 + 8u * i);
    const std::uint32_t at = cmapStart + U32(cmap, 8 + 8u * i);
    const std::uint16_t format = U16(data_, at);
    if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10))) cmap_ = at;
    if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1))) basic = at;
  }
  if (cmap_ == 0) cmap_ = basic;
  if (cmap_ == 0) Bad("no Unicode cmap");
}

std::string_view TrueTypeFont::TableData(const char* tag) const {
  const auto it = tables_.find(tag);
  if (it == tables_.end()) return {};
  return data_.substr(it->second.offset, it->second.length);
}

std::uint16_t TrueTypeFont::LookUp(char32_t c) const {
  // Both forms list their ranges in order of their last character: the
  // first range that ends at or after c is the only one that can hold it.
  auto firstEndingFrom = [c](std::uint32_t count, auto endOf) {
    // With range ends 10, 20, 30 and c 15 the search settles on index 1. A result equal to count
    // means c lies beyond the last range.
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      if (endOf(mid) < c) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  };
  // Format 12 has a 16-byte header and 12-byte groups: first character, last character, glyph of
  // the first. In a group from 0x20 starting at glyph 3, 0x41 gives 3 + 33 = 36.
  if (U16(data_, cmap_) == 12) {
    const std::uint32_t groups = U32(data_, cmap_ + 12);
    const std::uint32_t g = firstEndingFrom(
        groups, [this](std::uint32_t k) { return U32(data_, cmap_ + 16 + 12u * k + 4); });
    if (g == groups) return 0;
    const std::size_t at = cmap_ + 16 + 12u * g;
    const std::uint32_t first = U32(data_, at);
    if (c < first) return 0;
    return static_cast<std::uint16_t>(U32(data_, at + 8) + c - first);
  }
  if (c > 0xffff) return 0;
  // The field holds twice the segment count. Four parallel arrays follow, with two padding bytes
  // after the first: for two segments ends is at 14, starts at 20, deltas at 24 and ranges at 28.
  const std::uint32_t segments = U16(data_, cmap_ + 6) / 2u;
  const std::size_t ends = cmap_ + 14;
  const std::size_t starts = ends + 2 * segments + 2;
  const std::size_t deltas = starts + 2 * segments;
  const std::size_t ranges = deltas + 2 * segments;
  const std::uint32_t s =
      firstEndingFrom(segments, [this, ends](std::uint32_t k) { return U16(data_, ends + 2 * k); });
  if (s == segments) return 0;
  const std::uint16_t start = U16(data_, starts + 2 * s);
  if (c < start) return 0;
  const std::uint16_t delta = U16(data_, deltas + 2 * s);
  const std::uint16_t range = U16(data_, ranges + 2 * s);
  // The delta is added modulo 65536, so large values act as negative ones: 0x41 + 0xFFE3 wraps to
  // 0x24.
  if (range == 0) return static_cast<std::uint16_t>(c + delta);
  // The range value is a byte distance counted from its own entry, not from the start of the
  // subtable.
  const std::uint16_t g = U16(data_, ranges + 2 * s + range + 2 * (c - start));
  // A 0 in the glyph array means missing and must stay 0, so the delta is not applied to it.
  return g == 0 ? 0 : static_cast<std::uint16_t>(g + delta);
}

std::uint16_t TrueTypeFont::GlyphOf(char32_t c) const {
  const std::uint16_t g = LookUp(c);
  // A character map may name glyphs the font does not have; they count as missing, so callers get
  // a number below glyphCount_ or 0.
  return g < glyphCount_ ? g : 0;
}

double TrueTypeFont::Advance(std::uint16_t glyph) const {
  // Glyphs past the last full metric share its advance: with 100 metrics, glyph 250 uses entry 99.
  const std::uint16_t metric = std::min<std::uint16_t>(glyph, metricCount_ - 1);
  return U16(TableData("hmtx"), 4u * metric) * 1000.0 / unitsPerEm_;
}

std::string_view TrueTypeFont::GlyphData(std::uint16_t glyph) const {
  const std::string_view loca = TableData("loca");
  // A glyph's outline runs from its own offset to the next glyph's, and equal offsets mean an
  // empty outline, as for a space. glyph must be below glyphCount_.
  const std::uint32_t from = longLoca_ ? U32(loca, 4u * glyph) : 2u * U16(loca, 2u * glyph);
  const std::uint32_t to =
      longLoca_ ? U32(loca, 4u * (glyph + 1)) : 2u * U16(loca, 2u * (glyph + 1));
  const std::string_view glyf = TableData("glyf");
  if (to < from || to > glyf.size()) Bad("loca points outside glyf");
  return glyf.substr(from, to - from);
}

// Returns where the part numbers stand in the outline, not the numbers themselves, so that Subset
// can both read and overwrite them. A negative contour count marks a composite; simple and empty
// outlines give nothing.
std::vector<std::size_t> TrueTypeFont::ComponentsAt(std::string_view outline) const {
  std::vector<std::size_t> at;
  if (outline.size() < 10 || S16(outline, 0) >= 0) return at;
  std::size_t next = 10;
  // Bit 0x20 says another part follows; it starts out set so that the first part is read.
  for (std::uint16_t flags = 0x20; flags & 0x20;) {
    flags = U16(outline, next);
    at.push_back(next + 2);
    // Flags and glyph number take four bytes, then come two arguments of a word or a byte each,
    // then an optional scale of 2, 4 or 8 bytes.
    next += 4 + ((flags & 0x01) ? 4 : 2);
    if (flags & 0x08) {
      next += 2;
    } else if (flags & 0x40) {
      next += 4;
    } else if (flags & 0x80) {
      next += 8;
    }
  }
  return at;
}

// order is read and extended: the caller's glyphs keep their places, parts are appended. Glyph 0
// should come first, since a font's glyph 0 is its missing glyph.
std::string TrueTypeFont::Subset(std::vector<std::uint16_t>& order) const {
  // The parts of composites join the end of the order; every glyph gets its
  // place in the order as its new number.
  std::map<std::uint16_t, std::uint16_t> number;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] >= glyphCount_) Bad("no glyph " + std::to_string(order[i]));
    number.emplace(order[i], static_cast<std::uint16_t>(i));
  }
  // Goes by index because order grows meanwhile; appended parts are visited too, which covers
  // composites inside composites. With order 0, 36, 120, where 120 is built from 36 and 90, 36
  // keeps number 1 and 90 becomes 3.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string_view outline = GlyphData(order[i]);
    for (const std::size_t at : ComponentsAt(outline)) {
      const std::uint16_t part = U16(outline, at);
      if (part >= glyphCount_) Bad("a composite names no glyph");
      if (number.emplace(part, static_cast<std::uint16_t>(order.size())).second) {
        order.push_back(part);
      }
    }
  }
  if (order.size() > 0xFFFF) Bad("too many glyphs");
  const std::string_view hmtx = TableData("hmtx");
  std::string glyf;
  std::string loca;
  std::string metrics;
  for (const std::uint16_t g : order) {
    Put32(loca, static_cast<std::uint32_t>(glyf.size()));
    std::string outline(GlyphData(g));
    // Composites name their parts by the old numbers and would draw wrong glyphs in the subset.
    // at() finds each part because the loop above has numbered them.
    for (const std::size_t at : ComponentsAt(outline)) {
      const std::uint16_t part = number.at(U16(outline, at));
      outline[at] = static_cast<char>(part >> 8);
      outline[at + 1] = static_cast<char>(part & 0xff);
    }
    glyf += outline;
    while (glyf.size() % 4) glyf += '\0';
    // Each glyph gets a full metric of its own here, which is why hhea's metric count becomes the
    // glyph count below.
    const std::size_t metric = std::min<std::size_t>(g, metricCount_ - 1u);
    Put16(metrics, U16(hmtx, 4 * metric));
    // Side bearings past the full metrics stand in a list of their own: with 100 metrics, glyph
    // 102 has its bearing at 400 + 4 = 404.
    Put16(metrics,
          U16(hmtx, g < metricCount_ ? 4u * g + 2 : 4u * metricCount_ + 2u * (g - metricCount_)));
  }
  // loca needs one offset more than there are glyphs, to end the last outline.
  Put32(loca, static_cast<std::uint32_t>(glyf.size()));
  std::string head(TableData("head"));
  Set32(head, 8, 0);  // checkSumAdjustment, set once the file is whole
  head[50] = 0;       // indexToLocFormat: the long offsets written above
  head[51] = 1;
  const auto count = static_cast<std::uint16_t>(order.size());
  std::string maxp(TableData("maxp"));
  maxp[4] = static_cast<char>(count >> 8);
  maxp[5] = static_cast<char>(count & 0xff);
  std::string hhea(TableData("hhea"));
  hhea[34] = static_cast<char>(count >> 8);
  hhea[35] = static_cast<char>(count & 0xff);

  // Only what a PDF reader draws with: outlines, metrics, hinting.
  std::vector<std::pair<std::string, std::string>> tables;
  // The tags are in ascending order, as the table directory requires. cmap is left out because the
  // PDF addresses glyphs by number.
  for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
    const std::string name = tag;
    if (name == "glyf")
      tables.push_back({name, glyf});
    else if (name == "loca")
      tables.push_back({name, loca});
    else if (name == "head")
      tables.push_back({name, head});
    else if (name == "maxp")
      tables.push_back({name, maxp});
    else if (name == "hhea")
      tables.push_back({name, hhea});
    else if (name == "hmtx")
      tables.push_back({name, metrics});
    else if (tables_.count(name))
      tables.push_back({name, std::string(TableData(tag))});
  }
  const auto n = static_cast<std::uint16_t>(tables.size());
  // The header's search fields rest on the largest power of two not above n: nine tables give 8
  // and 3, written as 128, 3 and 16.
  std::uint16_t power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  std::string out;
  Put32(out, 0x00010000);
  Put16(out, n);
  Put16(out, power * 16u);
  Put16(out, log2);
  Put16(out, n * 16u - power * 16u);
  std::size_t offset = 12 + 16u * n;
  std::size_t headAt = 0;
  for (const auto& [tag, body] : tables) {
    out += tag;
    Put32(out, CheckSum(body));
    Put32(out, static_cast<std::uint32_t>(offset));
    // The directory states the unpadded length, while the next offset is rounded up to four: a
    // 5-byte table moves it by 8.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    if (tag == "head") headAt = offset;
    offset += (body.size() + 3) / 4 * 4;
  }
  // Must follow the same order and padding as the loop above, or the offsets already written are
  // wrong.
  for (const auto& [tag, body] : tables) {
    out += body;
    while (out.size() % 4) out += '\0';
  }
  // The whole-file sum has to be taken while this field is still zero, so it is filled in last.
  Set32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out));
  return out;
}

}  // namespace quorvane::exporting::pdf
