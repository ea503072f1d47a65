/*
 * Collects a PDF as numbered object bodies in memory and joins them into one file at the end.
 * ShowText turns UTF-8 into glyphs, gives each glyph a code in its font's FontUse and writes those
 * codes into the page content; WriteFont later builds the subset, widths and ToUnicode map from
 * the same records. Text must therefore be shown before Finish runs, or its glyphs are absent from
 * the embedded fonts. Pages and resources refer to the page tree and the font dictionary by
 * numbers reserved in the constructor, and Finish fills in both bodies.
 */
#include "export/report/pdf_document.h"

#include <cmath>
#include <cstdio>

#include "export/file_attributes.h"
#include "export/report/embedded_fonts.h"
#include "export/report/pdf_truetype.h"
#include "export/report/report_escape.h"

namespace quorvane::exporting::pdf {
namespace {

// The document's fonts by their index: the two faces of DejaVu Sans, and
// the fallback for the characters they lack (CJK above all), one face for
// regular and bold text alike.
constexpr int kFallback = 2;
// Bounds the loop in Finish and must equal the number of entries fonts_ is created with.
constexpr int kFonts = 3;

// The first call parses all three faces, whichever is asked for, and they are kept for the rest of
// the run. A face that cannot be parsed throws from here.
const TrueTypeFont& FontAt(int index) {
  auto read = [](const unsigned char* data, std::size_t size) {
    return TrueTypeFont(std::string_view(reinterpret_cast<const char*>(data), size));
  };
  static const TrueTypeFont regular = read(embedded::kDejaVuSans, embedded::kDejaVuSans_size);
  static const TrueTypeFont bold = read(embedded::kDejaVuSansBold, embedded::kDejaVuSansBold_size);
  static const TrueTypeFont fallback =
      read(embedded::kDroidSansFallbackFull, embedded::kDroidSansFallbackFull_size);
  return index == kFallback ? fallback : index == 1 ? bold : regular;
}

const char* BaseName(int index) {
  return index == kFallback ? "DroidSansFallbackFull"
         : index == 1       ? "DejaVuSans-Bold"
                            : "DejaVuSans";
}

struct Glyph {
  int font = 0;
  std::uint16_t glyph = 0;
  char32_t c = 0;
};

// The glyph of each character: the face's own, else the fallback's, else
// the face's missing glyph.
std::vector<Glyph> GlyphsOf(Face face, const std::vector<char32_t>& text) {
  // Must match the indexes FontAt and BaseName use: 1 is bold, 0 regular.
  const int primary = face == Face::kBold ? 1 : 0;
  std::vector<Glyph> glyphs;
  for (const char32_t c : text) {
    std::uint16_t g = FontAt(primary).GlyphOf(c);
    int font = primary;
    // Glyph 0 is a TrueType font's missing glyph. When the fallback lacks the character too, the
    // entry keeps the primary face and glyph 0, which ShowText looks for.
    if (g == 0) {
      if (const std::uint16_t other = FontAt(kFallback).GlyphOf(c); other != 0) {
        g = other;
        font = kFallback;
      }
    }
    glyphs.push_back({font, g, c});
  }
  return glyphs;
}

// The characters of UTF-8 text that CleanText has made valid.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  const std::string text = CleanText(utf8);
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For E2 82 AC
    // extra is 2: E2 & 0F gives 2, then 82 makes it 0x82 and AC makes it 0x20AC.
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

std::string Hex4(std::uint32_t v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFF);
  return buffer;
}

std::string Utf16Hex(char32_t c) {
  if (c < 0x10000) return Hex4(c);
  // Characters above the basic plane become a surrogate pair: U+1F600 leaves 0xF600, whose upper
  // bits give D83D and lower ten bits DE00.
  const char32_t v = c - 0x10000;
  return Hex4(0xD800 + (v >> 10)) + Hex4(0xDC00 + (v & 0x3FF));
}

std::string Utf16(const std::vector<char32_t>& text) {
  std::string out;
  for (const char32_t c : text) out += Utf16Hex(c);
  return out;
}

// "2026-12-22T07:30:12Z" as a PDF date, D:20261222073012Z.
std::string PdfDate(const std::string& iso) {
  std::string digits;
  for (const char c : iso) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // Anything but exactly fourteen digits, an empty date included, gives no date, and Finish then
  // leaves out CreationDate.
  if (digits.size() != 14) return "";
  return "D:" + digits + "Z";
}

// The subset's tag: six capitals from the glyphs it holds, so that two
// different subsets of one face never share a name.
std::string SubsetTag(const std::vector<std::uint16_t>& glyphs) {
  // An FNV-style hash whose unsigned wraparound is intended. The order of the glyphs counts as
  // well as their values, and the same list gives the same tag in each run.
  std::uint32_t h = 2166136261u;
  for (const std::uint16_t g : glyphs) h = (h ^ g) * 16777619u;
  std::string tag;
  for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
  return tag;
}

}  // namespace

std::string Num(double value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  // Three decimals are always printed, so stripping zeros stops at the point at the latest: 12.500
  // becomes 12.5 and 100.000 becomes 100. A tiny negative such as -0.0001 ends as -0 and is
  // written as 0.
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

// The leading FEFF is the byte order mark that tells a reader the string is UTF-16 and not
// PDFDocEncoding.
std::string TextString(const std::string& utf8) { return "<FEFF" + Utf16(CodePoints(utf8)) + ">"; }

// These become objects 1 and 2, so pages can name them before their contents are known.
Document::Document() {
  pagesObject_ = Reserve();
  fontsObject_ = Reserve();
}

int Document::Reserve() {
  objects_.emplace_back();
  // Numbers start at 1, since object 0 is reserved for the head of the cross-reference table's
  // free list.
  return static_cast<int>(objects_.size());
}

void Document::Set(int object, std::string body) {
  // object must come from Reserve or Add; setting it again replaces the body.
  objects_[static_cast<std::size_t>(object - 1)] = std::move(body);
}

int Document::Add(std::string body) {
  const int object = Reserve();
  Set(object, std::move(body));
  return object;
}

// Length counts the data alone, not the line break placed before endstream.
int Document::AddStream(const std::string& dictionary, const std::string& data) {
  return Add("<< " + dictionary + (dictionary.empty() ? "" : " ") + "/Length " +
             std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
}

std::string Document::Resources(const std::string& xobjects) const {
  std::string out = "<< /Font " + std::to_string(fontsObject_) + " 0 R";
  if (!xobjects.empty()) out += " /XObject << " + xobjects + ">>";
  return out + " >>";
}

std::string Document::ShowText(Face face, const std::string& utf8, double size) {
  const std::vector<char32_t> text = CodePoints(utf8);
  std::string show;
  bool missing = false;
  // -1 means that no string is open yet, so the first glyph always writes a font selection.
  int font = -1;
  for (const Glyph& g : GlyphsOf(face, text)) {
    // A string holds codes of one font, so a font change closes it and opens another. As the first
    // text of a document, a Latin letter followed by a CJK one gives /F1 12 Tf <0001> Tj /F3 12 Tf
    // <0001> Tj at size 12, because each font counts its own codes.
    if (g.font != font) {
      if (font >= 0) show += "> Tj ";
      show += "/F" + std::to_string(g.font + 1) + " " + Num(size) + " Tf <";
      font = g.font;
    }
    if (g.glyph == 0) missing = true;
    FontUse& use = fonts_[static_cast<std::size_t>(g.font)];
    use.shown = true;
    // The next free code is the length of glyphs, and emplace leaves a known glyph's code alone.
    // codes, glyphs and chars must grow together, as WriteFont takes a position in the lists for
    // the code. A glyph that serves two characters reads back as the one shown first.
    const auto [it, added] =
        use.codes.emplace(g.glyph, static_cast<std::uint16_t>(use.glyphs.size()));
    if (added) {
      use.glyphs.push_back(g.glyph);
      use.chars.push_back(g.c);
    }
    show += Hex4(it->second);
  }
  // Empty text yields no operators, not even a font selection.
  if (font < 0) return "";
  show += "> Tj";
  if (!missing) return show;
  // ActualText replaces the whole run when copied, not just the missing characters, so it carries
  // the full text.
  return "/Span << /ActualText <FEFF" + Utf16(text) + "> >> BDC " + show + " EMC";
}

// Takes its glyphs from GlyphsOf as ShowText does, so the measured and drawn advances agree.
// Advances are in thousandths of the em: 600 at size 10 adds 6.
double TextWidth(Face face, const std::string& utf8, double size) {
  double width = 0;
  for (const Glyph& g : GlyphsOf(face, CodePoints(utf8))) {
    width += FontAt(g.font).Advance(g.glyph);
  }
  return width * size / 1000;
}

void Document::AddPage(double width, double height, const std::string& content,
                       const std::string& xobjects) {
  // The content goes in first because the page object has to name its number.
  const int stream = AddStream("", content);
  pages_.push_back(Add("<< /Type /Page /Parent " + std::to_string(pagesObject_) +
                       " 0 R /MediaBox [0 0 " + Num(width) + " " + Num(height) + "] /Resources " +
                       Resources(xobjects) + " /Contents " + std::to_string(stream) + " 0 R >>"));
}

// The page index is not checked here; Finish limits it to the last page.
void Document::AddBookmark(const std::string& title, std::size_t page) {
  bookmarks_.push_back({title, page});
}

int Document::WriteFont(int index) {
  const TrueTypeFont& font = FontAt(index);
  const FontUse& use = fonts_[static_cast<std::size_t>(index)];
  const std::string name = SubsetTag(use.glyphs) + "+" + BaseName(index);
  // Subset appends the parts of composite glyphs to the list it is given, so it works on a copy.
  // The glyphs already in the list keep their places, and with them the codes the pages use.
  std::vector<std::uint16_t> order = use.glyphs;
  const std::string file = font.Subset(order);
  const int fontFile = AddStream("/Length1 " + std::to_string(file.size()), file);
  const int descriptor = Add(
      "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" +
      std::to_string(font.bbox[0]) + " " + std::to_string(font.bbox[1]) + " " +
      std::to_string(font.bbox[2]) + " " + std::to_string(font.bbox[3]) +
      "] /ItalicAngle 0 /Ascent " + std::to_string(font.ascent) + " /Descent " +
      std::to_string(font.descent) + " /CapHeight " + std::to_string(font.capHeight) + " /StemV " +
      (index == 1 ? "140" : "80") + " /FontFile2 " + std::to_string(fontFile) + " 0 R >>");
  // The codes are the subset's glyph numbers, 0 up, each glyph's width
  // in that order.
  std::string widths = "0 [";
  // Parts that Subset added get no width, since no page shows them by a code of their own.
  for (const std::uint16_t g : use.glyphs) widths += Num(font.Advance(g)) + " ";
  widths += "]";
  // With the identity map a code is directly the glyph number in the embedded subset, which holds
  // because Subset numbers glyphs by their place in the list.
  const int cidFont =
      Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
          " /FontDescriptor " +
          std::to_string(descriptor) + " 0 R /W [" + widths + "] /CIDToGIDMap /Identity >>");
  // What each glyph reads as when copied or searched; the missing glyph
  // reads as the replacement character.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // A bfchar block may hold at most 100 entries, so 250 characters are written as blocks of 100,
  // 100 and 50.
  for (std::size_t i = 0; i < use.chars.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, use.chars.size() - i);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (std::size_t k = i; k < i + n; ++k) {
      cmap += "<" + Hex4(static_cast<std::uint32_t>(k)) + "> <" + Utf16Hex(use.chars[k]) + ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const int toUnicode = AddStream("", cmap);
  return Add("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
             " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cidFont) +
             " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
}

// Call it last: it appends font, outline, catalog and info objects, and a second call would append
// them again.
std::string Document::Finish(const std::string& title, const std::string& isoDate) {
  // Only the fonts the pages show: the fallback's cut-down program alone
  // is some hundred kilobytes.
  std::string fonts;
  for (int index = 0; index < kFonts; ++index) {
    if (!fonts_[static_cast<std::size_t>(index)].shown) continue;
    // The resource name is the index plus one, the same rule ShowText uses for its Tf operators.
    fonts += "/F" + std::to_string(index + 1) + " " + std::to_string(WriteFont(index)) + " 0 R ";
  }
  Set(fontsObject_, "<< " + fonts + ">>");
  std::string kids;
  for (const int page : pages_) kids += std::to_string(page) + " 0 R ";
  Set(pagesObject_,
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>");
  std::string catalog = "<< /Type /Catalog /Pages " + std::to_string(pagesObject_) + " 0 R";
  if (!bookmarks_.empty()) {
    const int outlines = Reserve();
    // The bookmarks' numbers are worked out ahead so that each can name its neighbours, so nothing
    // else may add an object inside the loop. If outlines is 10, three items are 11, 12 and 13,
    // and the middle one has Prev 11 and Next 13.
    const int first = static_cast<int>(objects_.size()) + 1;
    const int count = static_cast<int>(bookmarks_.size());
    for (int i = 0; i < count; ++i) {
      const auto& [text, page] = bookmarks_[static_cast<std::size_t>(i)];
      std::string item =
          "<< /Title " + TextString(text) + " /Parent " + std::to_string(outlines) + " 0 R";
      if (i > 0) item += " /Prev " + std::to_string(first + i - 1) + " 0 R";
      if (i + 1 < count) item += " /Next " + std::to_string(first + i + 1) + " 0 R";
      // A page index past the end leads to the last page. Bookmarks need at least one page, or
      // at() throws.
      item += " /Dest [" + std::to_string(pages_.at(std::min(page, pages_.size() - 1))) +
              " 0 R /Fit] >>";
      Add(item);
    }
    Set(outlines, "<< /Type /Outlines /First " + std::to_string(first) + " 0 R /Last " +
                      std::to_string(first + count - 1) + " 0 R /Count " + std::to_string(count) +
                      " >>");
    catalog += " /Outlines " + std::to_string(outlines) + " 0 R /PageMode /UseOutlines";
  }
  const int root = Add(catalog + " >>");
  std::string info =
      "<< /Title " + TextString(title) + " /Producer (Quorvane " + kSoftwareVersion + ")";
  if (const std::string date = PdfDate(isoDate); !date.empty()) {
    info += " /CreationDate (" + date + ")";
  }
  const int infoObject = Add(info + " >>");

  // The four bytes above 127 in the comment line make transfer tools treat the file as binary,
  // which keeps the byte offsets valid.
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // The offset must be taken before the object's text is appended, as it has to point at its
    // number.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  // The count includes entry 0, the free-list head, hence one more than the objects.
  out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t at : offsets) {
    char line[24];
    // Each entry must be exactly 20 bytes, the space before the line break included, because
    // readers find entries by multiplying.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " +
         std::to_string(root) + " 0 R /Info " + std::to_string(infoObject) + " 0 R >>\n" +
         "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace quorvane::exporting::pdf
