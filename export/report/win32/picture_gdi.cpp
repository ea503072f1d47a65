/*
 * Paints a report picture through GDI, either onto a caller's device context or into a new 32-bit
 * bitmap. PictureBitmap selects a DIB section into a memory DC and passes that to PaintPictureGdi,
 * which draws background, heading and nodes in that order, so later shapes cover earlier ones.
 * std::visit sends a node's shape to the matching Drawer overload, which selects pens, brushes or
 * fonts from the Drawer's caches and turns picture units into device pixels with X and Y. A
 * symbol's nodes take the same path with a shift added.
 */
#include "export/report/win32/picture_gdi.h"

#include <cmath>
#include <map>
#include <tuple>
#include <type_traits>
#include <vector>

#include "export/report/report_escape.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

namespace pic = exporting::picture;

COLORREF Colour(pic::Ink ink) {
  const pic::Rgb c = pic::ColourOf(ink);
  return RGB(c.r, c.g, c.b);
}

// As SVG shows text: each run of blanks as one.
std::wstring Collapsed(const std::string& text) {
  const std::wstring wide = WideFromUtf8(exporting::CleanText(text));
  std::wstring out;
  for (wchar_t c : wide) {
    const bool blank = c == L' ' || c == L'\t';
    // A leading or trailing run is kept as one space too, not trimmed: "a \t b" becomes "a b" and
    // "  a" becomes " a".
    if (blank && !out.empty() && out.back() == L' ') continue;
    out += blank ? L' ' : c;
  }
  return out;
}

bool HasFont(HDC dc, const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied, so the last one stays zero from the initialiser
  // and ends the name.
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(
      dc, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        // Zero stops the enumeration: one match is enough to know the face is installed.
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// GDI objects of one drawing, made once each and deleted at the end.
class Drawer {
 public:
  Drawer(HDC dc, const pic::Picture& picture, double scale, POINT origin)
      : dc_(dc), picture_(picture), scale_(scale), origin_(origin) {
    face_ = HasFont(dc, L"DejaVu Sans") ? L"DejaVu Sans" : L"Arial";
    oldPen_ = SelectObject(dc_, GetStockObject(NULL_PEN));
    oldBrush_ = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    oldFont_ = SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Drawer() {
    // The old objects go back first, because GDI does not delete a pen, brush or font properly
    // while a DC still has it selected.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    SelectObject(dc_, oldFont_);
    for (auto& [key, pen] : pens_) DeleteObject(pen);
    for (auto& [key, brush] : brushes_) DeleteObject(brush);
    for (auto& [key, font] : fonts_) DeleteObject(font);
  }
  Drawer(const Drawer&) = delete;
  Drawer& operator=(const Drawer&) = delete;

  void Background() {
    Use(pic::Paint{picture_.background, pic::Ink::kNone, 0, 0, 0});
    // Without a pen GDI fills one pixel less each way, hence the + 1: a width of 100 at scale 1
    // and origin 0 passes 101 and fills pixels 0 to 99.
    Rectangle(dc_, X(0), Y(0), X(picture_.width) + 1, Y(picture_.height) + 1);
  }

  void operator()(const pic::Rect& r) {
    Use(r.paint);
    // GDI leaves out the right and bottom edges; an outline keeps them.
    const int grow = r.paint.stroke == pic::Ink::kNone ? 1 : 0;
    Rectangle(dc_, X(r.x), Y(r.y), X(r.x + r.width) + grow, Y(r.y + r.height) + grow);
  }
  void operator()(const pic::Line& l) {
    Use(l.paint);
    MoveToEx(dc_, X(l.x1), Y(l.y1), nullptr);
    LineTo(dc_, X(l.x2), Y(l.y2));
  }
  void operator()(const pic::Circle& c) {
    Use(c.paint);
    // The bounding box excludes its right and bottom edges, so one pixel more keeps it centred: cx
    // 10 and r 3 at scale 1 give 7 to 14, which is 7 through 13.
    Ellipse(dc_, X(c.cx - c.r), Y(c.cy - c.r), X(c.cx + c.r) + 1, Y(c.cy + c.r) + 1);
  }
  void operator()(const pic::Polygon& g) {
    Use(g.paint);
    std::vector<POINT> points;
    for (const pic::Point& p : g.points) points.push_back({X(p.x), Y(p.y)});
    Polygon(dc_, points.data(), static_cast<int>(points.size()));
  }
  void operator()(const pic::Path& g) {
    Use(g.paint);
    // Segments go straight to the DC as strokes, each starting at the current position the step
    // before it left; a move step begins a new stretch without drawing.
    for (const pic::Path::Step& s : g.steps) {
      if (s.move) {
        MoveToEx(dc_, X(s.to.x), Y(s.to.y), nullptr);
      } else {
        LineTo(dc_, X(s.to.x), Y(s.to.y));
      }
    }
  }
  void operator()(const pic::Text& t) {
    const std::wstring text = Collapsed(t.text);
    SelectObject(dc_, Font(t));
    SetTextColor(dc_, Colour(t.ink));
    // The y given is the text's baseline, and drawing text leaves the current position alone.
    UINT align = TA_BASELINE | TA_NOUPDATECP;
    align |= t.anchor == pic::Anchor::kMiddle ? TA_CENTER
             : t.anchor == pic::Anchor::kEnd  ? TA_RIGHT
                                              : TA_LEFT;
    SetTextAlign(dc_, align);
    TextOutW(dc_, X(t.x), Y(t.y), text.c_str(), static_cast<int>(text.size()));
  }
  void operator()(const pic::Use& u) {
    if (u.symbol >= picture_.symbols.size()) return;
    // Shifts add up when a symbol uses another: a use at 10 holding one at 2 draws the inner nodes
    // at 12. Restoring the saved values, not subtracting, leaves no rounding residue for the next
    // node.
    const double saveX = shiftX_;
    const double saveY = shiftY_;
    shiftX_ += u.x;
    shiftY_ += u.y;
    for (const pic::Node& n : picture_.symbols[u.symbol].nodes) std::visit(*this, n.shape);
    shiftX_ = saveX;
    shiftY_ = saveY;
  }
  void operator()(const pic::GroupStart&) {}
  void operator()(const pic::GroupEnd&) {}

 private:
  // Shift, then scale, then round once, and only then add the device origin: x 10.3 with shift 2
  // at scale 1.5 is 18.45, so 18 pixels from the origin.
  int X(double x) const {
    return origin_.x + static_cast<int>(std::lround((x + shiftX_) * scale_));
  }
  int Y(double y) const {
    return origin_.y + static_cast<int>(std::lround((y + shiftY_) * scale_));
  }

  void Use(const pic::Paint& p) {
    SelectObject(dc_, Brush(p.fill));
    SelectObject(dc_, Pen(p));
  }

  HGDIOBJ Brush(pic::Ink ink) {
    if (ink == pic::Ink::kNone) return GetStockObject(NULL_BRUSH);
    // The lookup inserts a null handle for a new ink, and null is what marks a brush still to be
    // made; Pen and Font work the same way.
    HBRUSH& brush = brushes_[ink];
    if (!brush) brush = CreateSolidBrush(Colour(ink));
    return brush;
  }

  HGDIOBJ Pen(const pic::Paint& p) {
    if (p.stroke == pic::Ink::kNone) return GetStockObject(NULL_PEN);
    const auto key = std::make_tuple(p.stroke, p.strokeWidth, p.dash, p.gap);
    HPEN& pen = pens_[key];
    if (pen) return pen;
    LOGBRUSH brush{BS_SOLID, Colour(p.stroke), 0};
    // Never thinner than one pixel: a stroke of 0.3 at scale 1 rounds to 0 and is raised to 1.
    const DWORD width = static_cast<DWORD>(std::max(1L, std::lround(p.strokeWidth * scale_)));
    if (p.dash > 0) {
      // Dash and gap scale with the picture: 4 and 2 at scale 1.5 become 6 and 3 pixels. Flat caps
      // keep the dashes from growing into the gaps.
      const DWORD style[2] = {static_cast<DWORD>(std::max(1L, std::lround(p.dash * scale_))),
                              static_cast<DWORD>(std::max(1L, std::lround(p.gap * scale_)))};
      pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, width, &brush, 2, style);
    } else {
      pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, width, &brush, 0,
                         nullptr);
    }
    return pen;
  }

  HGDIOBJ Font(const pic::Text& t) {
    const double size = (t.size > 0 ? t.size : picture_.fontSize) * scale_;
    // Escapement is in tenths of a degree, counter-clockwise.
    const long escapement = std::lround(-t.rotation * 10);
    // Keyed by the rounded size the font is made with, so 11.8 and 12.2 pixels share one font of
    // 12.
    const auto key = std::make_tuple(std::lround(size), t.bold, escapement);
    HFONT& font = fonts_[key];
    if (!font) {
      // A negative height asks for the character height rather than the cell height, which would
      // include internal leading and make the text smaller.
      font = CreateFontW(-static_cast<int>(std::lround(size)), 0, escapement, escapement,
                         t.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, face_);
    }
    return font;
  }

  HDC dc_;
  // Held by reference, so the picture must outlive the Drawer.
  const pic::Picture& picture_;
  double scale_;
  POINT origin_;
  double shiftX_ = 0;
  double shiftY_ = 0;
  const wchar_t* face_ = L"Arial";
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
  HGDIOBJ oldFont_;
  std::map<std::tuple<pic::Ink, double, double, double>, HPEN> pens_;
  std::map<pic::Ink, HBRUSH> brushes_;
  std::map<std::tuple<long, bool, long>, HFONT> fonts_;
};

}  // namespace

void PaintPictureGdi(HDC dc, const pic::Picture& picture, double scale, POINT origin) {
  Drawer drawer(dc, picture, scale, origin);
  drawer.Background();
  if (!picture.heading.text.empty()) drawer(picture.heading);
  for (const pic::Node& n : picture.nodes) std::visit(drawer, n.shape);
}

HBITMAP PictureBitmap(const pic::Picture& picture, double scale) {
  const long width = std::lround(std::ceil(picture.width * scale));
  const long height = std::lround(std::ceil(picture.height * scale));
  if (width <= 0 || height <= 0 || width * height > 200'000'000L) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PaintPictureGdi(dc, picture, scale);
  // GDI may batch its calls; flushing finishes the drawing before anyone reads the section's
  // pixels.
  GdiFlush();
  // The bitmap must leave the DC before the caller can select it elsewhere or delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace quorvane::platform
