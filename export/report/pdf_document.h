#pragma once
// A PDF 1.4 document built in memory: numbered objects, pages, the text
// fonts and, at the end, the cross-reference table. Text is set in DejaVu
// Sans, regular and bold, and what DejaVu Sans lacks (CJK above all) in
// Droid Sans Fallback; the program carries the three faces inside itself
// (their licences allow embedding). Each face goes in as a Type 0 font whose
// character codes are the font's own glyph numbers (Identity-H), cut down to
// the glyphs the document shows, with a ToUnicode map so that a reader can
// copy and search the text. A run with a character no face has is drawn
// with the missing-glyph box and keeps its true text as ActualText.
// Streams are not compressed: the program has no compressor, and the files
// stay readable as text.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorvane::exporting::pdf {

enum class Face : std::uint8_t { kRegular, kBold };

class Document {
 public:
  Document();

  // An object number to fill in later, and filling it: body is the object
  // without "N 0 obj" and "endobj".
  int Reserve();
  void Set(int object, std::string body);
  int Add(std::string body);
  // A stream object; dictionary holds its entries without << >>, /Length
  // is added.
  int AddStream(const std::string& dictionary, const std::string& data);

  // The content operators that show UTF-8 text at size at the current
  // text position: "/F1 12 Tf <...> Tj", a font change where the fallback
  // takes over, wrapped in ActualText when a character has no glyph. Notes
  // the glyphs for the font subsets.
  std::string ShowText(Face face, const std::string& utf8, double size);
  // The resources every page and form shares (the fonts), and with
  // named forms ("/S0 12 0 R ...") added.
  std::string Resources(const std::string& xobjects = "") const;

  // A page of width by height points; content is its whole content stream.
  void AddPage(double width, double height, const std::string& content,
               const std::string& xobjects = "");
  std::size_t PageCount() const { return pages_.size(); }
  // A bookmark of the document's outline, leading to a page (from 0).
  void AddBookmark(const std::string& title, std::size_t page);

  // The file: the fonts written out, the info (title, the date as ISO 8601
  // UTC or empty) and the trailer.
  std::string Finish(const std::string& title, const std::string& isoDate);

 private:
  // The font object of the document's font index (0 regular, 1 bold, 2
  // the fallback).
  int WriteFont(int index);

  std::vector<std::string> objects_;  // index = number - 1
  int pagesObject_ = 0;
  int fontsObject_ = 0;
  // What the pages show of one font: its glyphs by the codes the pages
  // use for them (the subset's glyph numbers, in the order first shown;
  // code 0 is the missing glyph), and the first character each showed.
  struct FontUse {
    bool shown = false;
    std::map<std::uint16_t, std::uint16_t> codes{{0, 0}};  // the font's glyph, its code
    std::vector<std::uint16_t> glyphs{0};
    std::vector<char32_t> chars{0xFFFD};
  };
  std::vector<FontUse> fonts_ = std::vector<FontUse>(3);
  std::vector<int> pages_;
  std::vector<std::pair<std::string, std::size_t>> bookmarks_;
};

// The advance of UTF-8 text in a face at size, in the units of the size,
// the fallback's glyphs included: what the document's pages are measured
// with.
double TextWidth(Face face, const std::string& utf8, double size);

// A number as PDF writes it: at most three decimals, "." always, no
// exponent.
std::string Num(double value);

// A text string of the document's own (titles, bookmarks): UTF-16BE in hex.
std::string TextString(const std::string& utf8);

}  // namespace quorvane::exporting::pdf
